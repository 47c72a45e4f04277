#pragma once
// The date rules of the task containers, in memory, as their queries state
// them over a task's own row: hasDueDate and the stored dueDate (not the
// due date a task inherits from the tasks it enables).

class Task;

namespace TaskDateRules {

// Incomplete, with a due date at or before now.
bool isOverdue(const Task* task);
// With a due date from the start of today to before the start of tomorrow.
bool isDueToday(const Task* task);
// Incomplete, with a due date from the start of tomorrow on.
bool isUpcoming(const Task* task);

} // namespace TaskDateRules
