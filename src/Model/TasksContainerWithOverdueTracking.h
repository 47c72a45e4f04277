#pragma once
// A task container whose rows are redrawn when a due date passes: after
// each read of the rows a one-shot timer is armed one second after the
// earliest future due date among the incomplete rows; when it fires the
// container posts a change with content changed alone (rows kept) and arms
// the next one. Freeing the container disarms the timer. Main run loop.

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

protected:
    void free() override;

private:
    void overdueTimerFired(ZFoundation::Timer*);

    std::unique_ptr<ZFoundation::Timer> _overdueTimer;
    bool _ticking = false;
};
