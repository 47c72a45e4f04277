#pragma once
// The moment a container of task rows must be redrawn for a passing due
// date: the earliest due date later than now among the incomplete rows that
// have one (the first found among equals).

#include "Foundation/Object.h"

#include <cstdint>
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
// every row again. It keeps the tasks that hold that date (a deleted task's
// date can no longer be read when its commit is delivered).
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
    // with the tasks that left and came, the tasks whose completion the
    // commit changed and the dates it moved, as a scan would find it
    // (`holds`, when given, says whether a task is among the rows now);
    // `moved` when the answer changed. Deleted tasks and links only move
    // dates later or take them away: the answer stands while the tasks
    // that held it still do. Dates and completions are taken once a commit
    // pass: called again during the same delivery, only the tasks that left
    // and came count. False, changing nothing, when that cannot be told: no
    // scan was made, its date has passed, a task that held it left, was
    // completed or lost its date, a reopened task is earlier and `holds` is
    // not given, the clock went back, no commit is being delivered, or the
    // commit changed a due date or due flag, added a link that can carry a
    // due date (into a flagged task, out of one without a date of its own),
    // changed a link, or changed tasks or links without saying which.
    bool followTasks(ZDatabase::Database* database, const std::vector<Task*>& left, const std::vector<Task*>& came,
                     const std::function<bool(const Task*)>& holds, bool& moved);
    // Seconds from now to one second after the date held; none without one.
    std::optional<double> interval() const;

private:
    // Takes a task found by a scan.
    void take(Task* task, double now);
    bool holdsDate(const Task* task) const;

    bool _scanned = false;
    std::optional<double> _due;
    // The tasks whose date is the one held, every one among them, by
    // address (past a thousand not kept: every commit reads the rows).
    std::vector<ZFoundation::ObjPtr<Task>> _holders;
    bool _holdersKept = true;
    // When the answer was last decided: a clock gone back makes dates
    // future again.
    double _decidedAt = 0;
    // The commit pass whose moved dates the answer has taken.
    uint64_t _pass = 0;
};
