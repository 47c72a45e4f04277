#include "Model/OverdueTrackingGraphContainerDecorator.h"

#include "Foundation/DateUtilities.h"
#include "Database/Database.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskGraphSupport.h"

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

bool OverdueTrackingGraphContainerDecorator::commitKeepsDueDates() const
{
    ZDatabase::GraphContainer* wrapped = decorated();
    ZDatabase::Database* db = wrapped ? TaskGraphSupport::databaseOf(wrapped->graph()) : nullptr;
    if (!db || !db->touchedEntities())
        return false;
    return !TaskChanges::mayMoveNextDueDate(db, TaskGraphSupport::entityNamed(db, "task"));
}

void OverdueTrackingGraphContainerDecorator::postContentChange()
{
    // The vertices are as at the last structure change: only a commit that
    // moves a due date or a completion can move the earliest one.
    if (!commitKeepsDueDates())
        scheduleOverdueTimer();
    postContentChangeIfMade();
}
