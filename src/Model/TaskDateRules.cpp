/*
 * Tests a task's stored due date against the clock: each test first asks ownDueDate for the date,
 * so a null, rowless or undated task fails all of them.
 */
#include "Model/TaskDateRules.h"

#include "Foundation/DateUtilities.h"
#include "Model/Task.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"

#include <optional>

using ZFoundation::DateUtilities;

namespace {

// The task's stored due date when its flag is set.
std::optional<double> ownDueDate(const Task* task)
{
    TaskDBData* row = task ? task->taskRow() : nullptr;
    if (!row || !task->hasDueDate())
        return std::nullopt;
    auto [found, date] = row->doubleForKey(TaskModelKeys::dueDate());
    return found ? std::optional<double>(date) : std::nullopt;
}

} // namespace

namespace TaskDateRules {

bool isOverdue(const Task* task)
{
    std::optional<double> due = ownDueDate(task);
    // A date equal to now already counts as overdue, and an incomplete task due earlier today is
    // both overdue and due today.
    return due && !task->isComplete() && *due <= DateUtilities::now();
}

bool isDueToday(const Task* task)
{
    std::optional<double> due = ownDueDate(task);
    if (!due)
        return false;
    int32_t today = DateUtilities::today();
    // The day is half-open: if tomorrow starts at 2000, a date of 1999 is today and 2000 is not.
    return DateUtilities::timeForDayNumber(today, false) <= *due && *due < DateUtilities::timeForDayAfter(today);
}

bool isUpcoming(const Task* task)
{
    std::optional<double> due = ownDueDate(task);
    return due && !task->isComplete() && *due >= DateUtilities::timeForDayAfter(DateUtilities::today());
}

} // namespace TaskDateRules
