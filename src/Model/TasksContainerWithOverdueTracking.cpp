#include "Model/TasksContainerWithOverdueTracking.h"

#include "Foundation/Timer.h"
#include "Model/OverdueTimer.h"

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
    if (std::optional<double> interval = overdueTimerInterval(this))
        _overdueTimer = std::make_unique<ZFoundation::Timer>(
            this, &TasksContainerWithOverdueTracking::overdueTimerFired, false, *interval);
}

bool TasksContainerWithOverdueTracking::objectContentDidChange()
{
    return TasksContainerSectionedByList::objectContentDidChange() || _ticking;
}

void TasksContainerWithOverdueTracking::didReload()
{
    TasksContainerSectionedByList::didReload();
    scheduleOverdueTimer();
}

void TasksContainerWithOverdueTracking::overdueTimerFired(ZFoundation::Timer*)
{
    ZFoundation::ObjPtr<ZFoundation::Object> keep(this); // an observer may drop the last reference
    clearChangeFlags();
    _ticking = true;
    postChangeNotification();
    _ticking = false;
    scheduleOverdueTimer();
}
