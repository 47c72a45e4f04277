#include "Foundation/ContainerIdleUXDecorator.h"

#include "Foundation/IdleTimer.h"

namespace ZFoundation {

ZF_DEFINE_CLASS(ContainerIdleUXDecorator, ContainerUXDecorator)

void ContainerIdleUXDecorator::mergeDecoratedChange()
{
    ContainerUXDecorator::mergeDecoratedChange();
    IdleTimer::shared()->addHandler(this, &ContainerIdleUXDecorator::idleTimeout, _idleInterval);
}

void ContainerIdleUXDecorator::takeSnapshot()
{
    ContainerUXDecorator::takeSnapshot();
    IdleTimer::shared()->removeHandler(this);
}

void ContainerIdleUXDecorator::idleTimeout()
{
    ObjPtr<Object> keep(this); // the idle timer lets go of it in takeSnapshot
    takeSnapshot();
    postOwnChange();
}

} // namespace ZFoundation
