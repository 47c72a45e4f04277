#include "Model/TaskChangeScan.h"

#include "Database/Relationship.h"
#include "Model/TaskModelKeys.h"

namespace TaskChangeScan {

namespace {

bool hasKey(ZFoundation::Set* keys, ZFoundation::String* key) { return keys && keys->containsObject(key); }

bool hasRelationship(ZFoundation::Set* relationships, ZFoundation::String* name)
{
    if (relationships)
        for (ZFoundation::Object* o : *relationships)
            if (static_cast<ZDatabase::Relationship*>(o)->name()->isEqual(name))
                return true;
    return false;
}

} // namespace

Raised dueRuleChange(ZDatabase::DBObject* row, bool listed, bool belongs)
{
    Raised raised;
    ZFoundation::Set* keys = row->committedChangedColumns();
    ZFoundation::Set* relationships = row->committedChangedRelationships();
    bool dueChanged = hasKey(keys, TaskModelKeys::hasDueDate()) || hasKey(keys, TaskModelKeys::dueDate()) ||
                      hasKey(keys, TaskModelKeys::complete());
    if (!listed) {
        raised.count = dueChanged && belongs;
        return raised;
    }
    raised.order = hasKey(keys, TaskModelKeys::orderIndex());
    if (dueChanged)
        (belongs ? raised.content : raised.count) = true;
    else if (keys && keys->count())
        raised.content = true;
    if (hasRelationship(relationships, TaskModelKeys::list()))
        raised.order = raised.sections = true;
    if (relationships && relationships->count())
        raised.content = true;
    return raised;
}

} // namespace TaskChangeScan
