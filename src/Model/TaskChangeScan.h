#pragma once
// Walking one change set of a commit for the task containers' analyses.

#include "Database/DBObject.h"
#include "Foundation/Set.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"

namespace TaskChangeScan {

// A row of the set is among the previous rows.
inline bool anyAmong(const RowList& changes, const TaskChanges::PreviousRows* previous)
{
    for (const auto& row : changes)
        if (previous->containsObject(row.get()))
            return true;
    return false;
}

// The rule holds for the task of a row of the set.
template <class Rule> bool anyTask(const RowList& changes, Rule rule)
{
    for (const auto& row : changes)
        if (rule(Task::ofRow(row.get())))
            return true;
    return false;
}

// Flags one changed row raises.
struct Raised {
    bool count = false, content = false, order = false, sections = false;
};

// A row whose membership hangs on its due date and completion: listed, an
// "orderIndex" change moves it, a change of "hasDueDate", "dueDate" or
// "complete" takes it out when it no longer belongs (else redraws it), any
// other change redraws it, a list change moves it between sections; not
// listed, such a change brings it in when it now belongs.
Raised dueRuleChange(ZDatabase::DBObject* row, bool listed, bool belongs);

} // namespace TaskChangeScan
