/*
 * Keeps one timer armed for the next due date to pass, and posts a content change when it fires.
 * The schedule works out the interval, either by scanning the container or by following a commit's
 * changes, and arm turns it into a timer. Reloads and delivered commits try the cheaper following
 * first and scan only when that fails.
 */
#include "Model/TasksContainerWithOverdueTracking.h"

#include "Foundation/Timer.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"

ZF_DEFINE_CLASS(TasksContainerWithOverdueTracking, TasksContainerSectionedByList)

TasksContainerWithOverdueTracking::TasksContainerWithOverdueTracking() = default;

TasksContainerWithOverdueTracking::~TasksContainerWithOverdueTracking() = default;

void TasksContainerWithOverdueTracking::free()
{
    _overdueTimer.reset();
    TasksContainerSectionedByList::free();
}

void TasksContainerWithOverdueTracking::scheduleOverdueTimer()
{
    _overdueTimer.reset();
    arm(_schedule.scan(this));
}

void TasksContainerWithOverdueTracking::arm(std::optional<double> interval)
{
    // An empty interval leaves no timer armed.
    _overdueTimer.reset();
    if (interval)
        _overdueTimer = std::make_unique<ZFoundation::Timer>(
            this, &TasksContainerWithOverdueTracking::overdueTimerFired, false, *interval);
}

void TasksContainerWithOverdueTracking::followCommitWithOverdueTimer()
{
    bool moved = false;
    // Three outcomes: not followed, so scan again; followed and moved, so rearm; followed and not
    // moved, so the armed timer stays.
    if (!_schedule.follow(this, moved))
        scheduleOverdueTimer();
    else if (moved)
        arm(_schedule.interval());
}

void TasksContainerWithOverdueTracking::didDeliverCommit()
{
    TasksContainerSectionedByList::didDeliverCommit();
    // A commit that was not followed above can still move the rows' dates:
    // through links to tasks outside them, and with those tasks' dates.
    if (!isLoaded())
        return;
    // Limits the following to tasks whose row this container holds.
    auto among = [this](const Task* task) { return indexOfObject(task->row()) >= 0; };
    bool moved = false;
    if (!_schedule.followTasks(database(), {}, {}, among, moved))
        scheduleOverdueTimer();
    else if (moved)
        arm(_schedule.interval());
}

bool TasksContainerWithOverdueTracking::objectContentDidChange()
{
    return TasksContainerSectionedByList::objectContentDidChange() || _ticking;
}

void TasksContainerWithOverdueTracking::didReload()
{
    TasksContainerSectionedByList::didReload();
    // After a commit applied to the rows, from its changes.
    followCommitWithOverdueTimer();
}

void TasksContainerWithOverdueTracking::overdueTimerFired(ZFoundation::Timer*)
{
    ZFoundation::ObjPtr<ZFoundation::Object> keep(this); // an observer may drop the last reference
    // Flags left from an earlier reload would otherwise go out with the tick, which is to report
    // content alone.
    clearChangeFlags();
    _ticking = true;
    postChangeNotification();
    _ticking = false;
    scheduleOverdueTimer();
}
