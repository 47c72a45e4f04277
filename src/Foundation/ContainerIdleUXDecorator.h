#pragma once
// A UX decorator that also lets the held rows go once the user has left
// keyboard and mouse alone for its interval after the last merge: it takes
// a fresh snapshot and posts, and stays locked.

#include "Foundation/ContainerUXDecorator.h"

namespace ZFoundation {

class ContainerIdleUXDecorator : public ContainerUXDecorator {
    ZF_CLASS(ContainerIdleUXDecorator)
public:
    ContainerIdleUXDecorator() = default;
    ContainerIdleUXDecorator(Container* decorated, double idleInterval)
        : ContainerUXDecorator(decorated), _idleInterval(idleInterval)
    {
    }

    double idleInterval() const { return _idleInterval; }

    // Every merge (re)registers with the idle timer, restarting the interval.
    void mergeDecoratedChange() override;
    // Ends the registration.
    void takeSnapshot() override;

private:
    void idleTimeout();

    double _idleInterval = 0;
};

} // namespace ZFoundation
