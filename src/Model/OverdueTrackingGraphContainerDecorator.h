#pragma once
// Shows the decorated task graph unchanged and posts a content change when
// a task of it becomes overdue with no commit: a one-shot timer fires 1
// second after the earliest future due date among its incomplete tasks, and
// every day change posts one too. Every notification of the decorated
// container moves that date before it is passed on: during a commit from
// the vertices that left and came with it and the completions it changed
// (OverdueTimerSchedule::followTasks), re-arming the timer when the date
// moved; otherwise, or when the commit cannot be followed so, from every
// vertex. Every commit is followed so too, for the dates its tasks take
// through links to tasks outside it.

#include "Foundation/Timer.h"
#include "Graph/GraphContainerDecorator.h"
#include "Model/OverdueTimer.h"

#include <memory>
#include <optional>

class OverdueTrackingGraphContainerDecorator : public ZDatabase::GraphContainerDecorator {
    ZF_CLASS(OverdueTrackingGraphContainerDecorator)
public:
    OverdueTrackingGraphContainerDecorator() = default;

    // Wraps the container, arms the timer and follows the day changes.
    OverdueTrackingGraphContainerDecorator* initWithContainer(ZDatabase::GraphContainer* container);
    // Disarms the timer, then arms it from every vertex.
    void scheduleOverdueTimer();
    bool hasOverdueTimer() const { return _overdueTimer != nullptr; }
    ZFoundation::Timer* overdueTimer() const { return _overdueTimer.get(); }

    void postStructureChange() override;
    void postContentChange() override;
    // The did-commit handler.
    void postChangeNotification() override;
    // The decorated container's: its vertices and edges are shown as they are.
    bool structureChanges(ZDatabase::GraphStructureChanges& changes) const override;

protected:
    void free() override;

private:
    // Follows the commit being delivered, with the vertices that left and
    // came (`vertexChanges`, else none), or reads every vertex.
    void followChange(bool vertexChanges);
    void arm(std::optional<double> interval);
    void overdueTimerFired(ZFoundation::Timer*);
    void dayDidChange(ZFoundation::Notification*, void*);

    std::unique_ptr<ZFoundation::Timer> _overdueTimer;
    OverdueTimerSchedule _schedule;
    bool _observingDays = false;
};
