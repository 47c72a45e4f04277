#pragma once
// Lets code outside the object model observe a notification with a plain
// callback. Register it like any observer, with ObserverProxy::forward as
// the handler.

#include "Foundation/FoundationClass.h"

#include <functional>

namespace ZFoundation {

class Notification;

class ObserverProxy : public Object {
    ZF_CLASS(ObserverProxy)
public:
    explicit ObserverProxy(std::function<void()> action) : _action(std::move(action)) {}

    // The handler: runs the proxy's action.
    static void forward(Object* proxy, Notification* notification, void* context);

private:
    std::function<void()> _action;
};

} // namespace ZFoundation
