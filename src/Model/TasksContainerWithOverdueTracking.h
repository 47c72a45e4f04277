#pragma once
// A task container whose rows are redrawn when a due date passes: after
// each read of the rows a one-shot timer is armed one second after the
// earliest future due date among the incomplete rows; when it fires the
// container posts a change with content changed alone (rows kept) and arms
// the next one. A commit applied to the rows moves that date by its own
// changes (OverdueTimerSchedule::follow) without reading every row, and so
// is every other commit, for the dates the rows take through links to tasks
// outside them. Freeing
// the container disarms the timer. Main run loop.

#include "Model/OverdueTimer.h"
#include "Model/TasksContainerSectionedByList.h"

#include <memory>

namespace ZFoundation {
class Timer;
}

class TasksContainerWithOverdueTracking : public TasksContainerSectionedByList {
    ZF_CLASS(TasksContainerWithOverdueTracking)
public:
    TasksContainerWithOverdueTracking();
    ~TasksContainerWithOverdueTracking() override;

    // Disarms the timer, then arms it for the earliest due date later than
    // now among incomplete rows with a due date, or leaves none.
    void scheduleOverdueTimer();
    // The armed timer, or null.
    ZFoundation::Timer* overdueTimer() const { return _overdueTimer.get(); }

    // Also true while the tick is posted.
    bool objectContentDidChange() override;
    void didReload() override;
    // Follows a commit that its reload did not follow.
    void didDeliverCommit() override;

protected:
    void free() override;
    // From reload, for a commit that may move a due date or completion with
    // the rows kept: follows it, or reads the rows when it cannot be
    // followed.
    void followCommitWithOverdueTimer();

private:
    void overdueTimerFired(ZFoundation::Timer*);
    void arm(std::optional<double> interval);

    std::unique_ptr<ZFoundation::Timer> _overdueTimer;
    OverdueTimerSchedule _schedule;
    bool _ticking = false;
};
