/*
 * Keeps a one-shot timer set for the moment the next task of the wrapped graph becomes overdue,
 * and posts a content change when it fires or the day changes. Notifications from the wrapped
 * container go through followChange first, which updates _schedule from the commit or falls back
 * to a scan of the whole graph, and are then passed on. The timer is replaced through arm, so at
 * most one is pending.
 */
#include "Model/OverdueTrackingGraphContainerDecorator.h"

#include "Database/Database.h"
#include "Database/ExactCast.h"
#include "Foundation/DateUtilities.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"

#include <vector>

using ZFoundation::DateUtilities;

ZF_DEFINE_CLASS(OverdueTrackingGraphContainerDecorator, ZDatabase::GraphContainerDecorator)

OverdueTrackingGraphContainerDecorator* OverdueTrackingGraphContainerDecorator::initWithContainer(
    ZDatabase::GraphContainer* container)
{
    // The base call comes first because scheduleOverdueTimer scans decorated().
    GraphContainerDecorator::initWithContainer(container);
    scheduleOverdueTimer();
    // The flag keeps a repeated init from registering the observer twice, and tells free() whether
    // there is one to remove.
    if (!_observingDays) {
        DateUtilities::shared()->dayChangeNotification()->addObserver<&OverdueTrackingGraphContainerDecorator::dayDidChange>(
            this);
        _observingDays = true;
    }
    return this;
}

void OverdueTrackingGraphContainerDecorator::free()
{
    // The shared DateUtilities outlives this object and was given a bare this pointer, so the
    // observer has to go before the object does.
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
    arm(_schedule.scan(decorated()));
}

// An empty interval means no future due date: the old timer is dropped and none takes its place,
// so hasOverdueTimer() turns false.
void OverdueTrackingGraphContainerDecorator::arm(std::optional<double> interval)
{
    _overdueTimer.reset();
    if (interval)
        _overdueTimer = std::make_unique<ZFoundation::Timer>(
            this, &OverdueTrackingGraphContainerDecorator::overdueTimerFired, false, *interval);
}

void OverdueTrackingGraphContainerDecorator::overdueTimerFired(ZFoundation::Timer*)
{
    postContentChangeIfMade();
    // The timer does not repeat, so the next due date has to be looked up after each firing.
    scheduleOverdueTimer();
}

void OverdueTrackingGraphContainerDecorator::dayDidChange(ZFoundation::Notification*, void*)
{
    scheduleOverdueTimer();
    postContentChangeIfMade();
}

void OverdueTrackingGraphContainerDecorator::followChange(bool vertexChanges)
{
    ZDatabase::GraphContainer* wrapped = decorated();
    ZDatabase::Database* db = wrapped ? TaskGraphSupport::databaseOf(wrapped->graph()) : nullptr;
    ZDatabase::GraphStructureChanges changes;
    // When vertexChanges is false the test stops at once and `changes` stays empty, so only the
    // commit's effect on the remaining tasks is followed. A container that cannot list its
    // structure changes forces the full scan.
    if (vertexChanges && (!wrapped || !wrapped->structureChanges(changes))) {
        scheduleOverdueTimer();
        return;
    }
    std::vector<Task*> left;
    std::vector<Task*> came;
    for (ZDatabase::Vertex* vertex : changes.leftVertices)
        left.push_back(ZDatabase::exactOrDynamicCast<Task>(vertex));
    for (ZDatabase::Vertex* vertex : changes.cameVertices)
        came.push_back(ZDatabase::exactOrDynamicCast<Task>(vertex));
    bool moved = false;
    // Compares the object and not just the id: a task whose identifier now leads to another
    // vertex, or to none, no longer counts as held.
    auto holds = [wrapped](const Task* task) { return wrapped->vertexWithId(task->identifier()) == task; };
    // False means the commit could not be followed, so every vertex is read. If it was followed
    // and the date did not move, the pending timer is kept.
    if (!_schedule.followTasks(db, left, came, holds, moved))
        scheduleOverdueTimer();
    else if (moved)
        arm(_schedule.interval());
}

void OverdueTrackingGraphContainerDecorator::postChangeNotification()
{
    // After every commit: dates move through links to tasks outside the
    // graph, and with those tasks' dates, with no change of its own.
    followChange(false);
    GraphContainerDecorator::postChangeNotification();
}

bool OverdueTrackingGraphContainerDecorator::structureChanges(ZDatabase::GraphStructureChanges& changes) const
{
    return decorated() && decorated()->structureChanges(changes);
}

void OverdueTrackingGraphContainerDecorator::postStructureChange()
{
    // The timer is brought up to date before observers hear of the change.
    followChange(true);
    postStructureChangeIfMade();
}

void OverdueTrackingGraphContainerDecorator::postContentChange()
{
    // The vertices are as at the last structure change.
    followChange(false);
    postContentChangeIfMade();
}
