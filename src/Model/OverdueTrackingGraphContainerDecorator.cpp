#include "Model/OverdueTrackingGraphContainerDecorator.h"

#include "Foundation/DateUtilities.h"
#include "Model/Task.h"

using ZFoundation::DateUtilities;

ZF_DEFINE_CLASS(OverdueTrackingGraphContainerDecorator, ZDatabase::GraphContainerDecorator)

OverdueTrackingGraphContainerDecorator* OverdueTrackingGraphContainerDecorator::initWithContainer(
    ZDatabase::GraphContainer* container)
{
    GraphContainerDecorator::initWithContainer(container);
    scheduleOverdueTimer();
    if (!_observingDays) {
        DateUtilities::shared()->dayChangeNotification()->addObserver<&OverdueTrackingGraphContainerDecorator::dayDidChange>(
            this);
        _observingDays = true;
    }
    return this;
}

void OverdueTrackingGraphContainerDecorator::free()
{
    if (_observingDays) {
        DateUtilities::shared()->dayChangeNotification()->removeObserver(this);
        _observingDays = false;
    }
    _overdueTimer.reset();
    GraphContainerDecorator::free();
}

void OverdueTrackingGraphContainerDecorator::scheduleOverdueTimer()
{
    _overdueTimer.reset();
    double now = DateUtilities::now();
    bool found = false;
    double earliest = 0;
    std::unique_ptr<ZDatabase::VertexIterator> vertices(decorated() ? decorated()->vertexIterator() : nullptr);
    while (vertices && vertices->next()) {
        auto* task = dynamic_cast<Task*>(vertices->current());
        if (!task || task->isComplete() || !task->hasDueDate())
            continue;
        auto [has, due] = task->dueDate();
        if (has && due > now && (!found || due < earliest)) {
            earliest = due;
            found = true;
        }
    }
    if (found)
        _overdueTimer = std::make_unique<ZFoundation::Timer>(
            this, &OverdueTrackingGraphContainerDecorator::overdueTimerFired, false, earliest - now + 1);
}

void OverdueTrackingGraphContainerDecorator::overdueTimerFired(ZFoundation::Timer*)
{
    postContentChangeIfMade();
    scheduleOverdueTimer();
}

void OverdueTrackingGraphContainerDecorator::dayDidChange(ZFoundation::Notification*, void*)
{
    scheduleOverdueTimer();
    postContentChangeIfMade();
}

void OverdueTrackingGraphContainerDecorator::postStructureChange()
{
    scheduleOverdueTimer();
    postStructureChangeIfMade();
}

void OverdueTrackingGraphContainerDecorator::postContentChange()
{
    scheduleOverdueTimer();
    postContentChangeIfMade();
}
