/*
 * Runs the proxy's stored function, if any; the unchecked cast requires the observer to be an
 * ObserverProxy.
 */
#include "Foundation/ObserverProxy.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(ObserverProxy)

void ObserverProxy::forward(Object* proxy, Notification*, void*)
{
    auto* self = static_cast<ObserverProxy*>(proxy);
    if (self->_action)
        self->_action();
}

} // namespace ZFoundation
