#pragma once
// Shows the decorated task graph unchanged and posts a content change when
// a task of it becomes overdue with no commit: a one-shot timer fires 1
// second after the earliest future due date among its incomplete tasks, and
// every day change posts one too. Every notification of the decorated
// container re-arms the timer before it is passed on, except a content
// change of a commit that moves no due date or completion: the earliest
// due date is then the one armed.

#include "Foundation/Timer.h"
#include "Graph/GraphContainerDecorator.h"

#include <memory>

class OverdueTrackingGraphContainerDecorator : public ZDatabase::GraphContainerDecorator {
    ZF_CLASS(OverdueTrackingGraphContainerDecorator)
public:
    OverdueTrackingGraphContainerDecorator() = default;

    // Wraps the container, arms the timer and follows the day changes.
    OverdueTrackingGraphContainerDecorator* initWithContainer(ZDatabase::GraphContainer* container);
    void scheduleOverdueTimer();
    bool hasOverdueTimer() const { return _overdueTimer != nullptr; }

    void postStructureChange() override;
    void postContentChange() override;

protected:
    void free() override;

private:
    // During a commit's delivery: it changed no task's due date, due flag or
    // completion, and added or deleted no task.
    bool commitKeepsDueDates() const;
    void overdueTimerFired(ZFoundation::Timer*);
    void dayDidChange(ZFoundation::Notification*, void*);

    std::unique_ptr<ZFoundation::Timer> _overdueTimer;
    bool _observingDays = false;
};
