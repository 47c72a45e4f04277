#pragma once
// Gives a container of task rows that has no overdue tick of its own one:
// a change with content changed one second after the earliest future due
// date of an incomplete row, and at every day change. Other changes of the
// decorated container are passed on, once; for a commit the earliest due
// date follows the rows that came and left and the completions it changed
// (OverdueTimerSchedule::follow), and the timer is armed again when it
// moved; for any other change, or a commit that cannot be followed so, the
// rows are read. A commit that leaves the decorated rows as they are (its
// change-observing notification) can still move their dates through links
// to other tasks: it is followed the same way.
// Main run loop.

#include "Foundation/ContainerDecorator.h"
#include "Model/OverdueTimer.h"

#include <memory>

namespace ZFoundation {
class Timer;
}

class OverdueTrackingContainerDecorator : public ZFoundation::ContainerDecorator {
    ZF_CLASS(OverdueTrackingContainerDecorator)
public:
    OverdueTrackingContainerDecorator() = default;
    explicit OverdueTrackingContainerDecorator(ZFoundation::Container* decorated);
    ~OverdueTrackingContainerDecorator() override;

    // Disarms the timer, then arms it from the rows, or leaves none.
    void scheduleOverdueTimer();
    ZFoundation::Timer* overdueTimer() const { return _overdueTimer.get(); }

    // True while the decorator posts its tick or day change.
    bool objectContentDidChange() override;
    void decoratedContainerDidChange(ZFoundation::Notification*, void*) override;

protected:
    void free() override;

private:
    void overdueTimerFired(ZFoundation::Timer*);
    void dayDidChange(ZFoundation::Notification*, void*);
    void postTick();
    // The decorated container's change-observing notification.
    void decoratedRowsStayed(ZFoundation::Notification*, void*);
    // Disarms the timer, then arms it for the interval if any.
    void arm(std::optional<double> interval);

    std::unique_ptr<ZFoundation::Timer> _overdueTimer;
    OverdueTimerSchedule _schedule;
    bool _ticking = false;
    bool _observingCommits = false;
};
