#pragma once
// The moment a container of task rows must be redrawn for a passing due
// date: the earliest due date later than now among the incomplete rows that
// have one (the first found among equals).

#include <functional>
#include <optional>
#include <vector>

namespace ZDatabase {
class Database;
class DBObjectsContainer;
class IGraph;
} // namespace ZDatabase
namespace ZFoundation {
class Container;
}
class Task;

// Seconds from now to one second after that due date; none without one.
std::optional<double> overdueTimerInterval(ZFoundation::Container* rows);

// The earliest due date a container's overdue timer was last armed for,
// kept up to date through commits from their own changes instead of reading
// every row again.
class OverdueTimerSchedule {
public:
    // Reads the rows; the interval to arm, as overdueTimerInterval.
    std::optional<double> scan(ZFoundation::Container* rows);
    // The same over the task vertices of a graph.
    std::optional<double> scan(const ZDatabase::IGraph* vertices);
    // While `rows` reports a commit's change (false at any other change):
    // takes the rows that left and came into the last scan's answer, as
    // followTasks does; false when the rows were read anew.
    bool follow(ZDatabase::DBObjectsContainer* rows, bool& moved);
    // During a commit's delivery: brings the last scan's answer up to date
    // with the tasks that left and came and with the tasks whose completion
    // the commit changed, as a scan would find it (`holds`, when given, says
    // whether a task is among the rows now); `moved` when the answer
    // changed. False, changing nothing, when that cannot be told: no scan
    // was made, its date has passed, a task that left or was completed may
    // have been the earliest, a reopened task is earlier and `holds` is not
    // given, the clock went back, no commit is being delivered, or the commit
    // changed a link that can carry a due date (into a flagged task, out of
    // one without a date of its own), a due date or due flag, deleted a
    // task, or changed tasks or links without saying which.
    bool followTasks(ZDatabase::Database* database, const std::vector<Task*>& left, const std::vector<Task*>& came,
                     const std::function<bool(const Task*)>& holds, bool& moved);
    // Seconds from now to one second after the date held; none without one.
    std::optional<double> interval() const;

private:
    bool _scanned = false;
    std::optional<double> _due;
    // When the answer was last decided: a clock gone back makes dates
    // future again.
    double _decidedAt = 0;
};
