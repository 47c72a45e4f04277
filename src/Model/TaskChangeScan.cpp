/*
 * Turns one updated row's committed key and relationship changes into redraw, move, count and
 * section flags, given the caller's word on its previous and present membership.
 */
#include "Model/TaskChangeScan.h"

#include "Model/TaskModelKeys.h"

namespace TaskChangeScan {

Raised dueRuleChange(ZDatabase::DBObject* row, bool listed, bool belongs)
{
    Raised raised;
    using namespace TaskChanges;
    bool dueChanged = changedDueRule(row);
    if (!listed) {
        raised.count = dueChanged && belongs;
        return raised;
    }
    // An orderIndex change alone raises both order and content, since it also counts as a changed
    // key.
    raised.order = changedKey(row, TaskModelKeys::orderIndex());
    if (dueChanged)
        (belongs ? raised.content : raised.count) = true;
    else if (hasChangedKeys(row))
        raised.content = true;
    if (changedRelationship(row, TaskModelKeys::list()))
        raised.order = raised.sections = true;
    if (hasChangedRelationships(row))
        raised.content = true;
    return raised;
}

} // namespace TaskChangeScan
