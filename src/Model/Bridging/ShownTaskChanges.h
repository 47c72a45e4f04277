#pragma once
// The tasks whose shown values (title, completion, dates, the overdue mark)
// the commit being delivered may have changed: the task rows it inserted or
// updated beyond the task pool's renumbering, and the tasks that take a due
// date through their links from a task whose due rule or links changed
// (walked against the links, up to tasks with a date of their own).
// Read inside the commit's notifications, on the main thread.

#include "Foundation/Object.h"

#include <optional>
#include <unordered_set>

namespace ZDatabase {
class Database;
}

namespace ShownTaskChanges {

// Both the task row and its task of each changed task. nullopt outside a
// commit's delivery, when the commit changed tasks or links it does not
// name, or when the tasks reached through links are too many to be worth
// telling apart from every task.
std::optional<std::unordered_set<const ZFoundation::Object*>> ofCommit(ZDatabase::Database* database);

} // namespace ShownTaskChanges
