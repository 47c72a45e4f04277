#pragma once
// The moment a container of task rows must be redrawn for a passing due
// date: the earliest due date later than now among the incomplete rows that
// have one (the first found among equals).

#include <optional>

namespace ZDatabase {
class DBObjectsContainer;
}
namespace ZFoundation {
class Container;
}

// Seconds from now to one second after that due date; none without one.
std::optional<double> overdueTimerInterval(ZFoundation::Container* rows);

// What a container's overdue timer was last armed for, so that a change
// that cannot move it keeps the timer instead of reading every row again.
class OverdueTimerSchedule {
public:
    // Reads the rows; the interval to arm, as overdueTimerInterval.
    std::optional<double> scan(ZFoundation::Container* rows);
    // While `rows` reports a commit's change (false at any other change):
    // the last scan still gives the answer. It does when one was made, its
    // due date (if any) is still ahead, every row that left or came has a
    // task without a due flag (or no row did), and the commit changed no
    // link, added or deleted no task, and changed no task's due date or due
    // flag, nor the completion of a task with a due flag. False when the
    // rows were read anew.
    bool holds(ZDatabase::DBObjectsContainer* rows) const;

private:
    bool _scanned = false;
    std::optional<double> _due;
};
