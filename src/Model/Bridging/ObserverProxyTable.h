#pragma once
// (observer, action) pairs registered on one notification through one
// ObserverProxy each, kept by observer identity and never retained.
// Registering an observer again replaces its first registration; removing
// one that is not registered does nothing.

#include "Foundation/ObserverProxy.h"

#include <functional>
#include <unordered_map>

namespace ZFoundation {
class Notification;
}

class ObserverProxyTable {
public:
    using Action = void (*)(ZFoundation::Object*);

    // Nothing without an observer, an action or a notification. `prelude`,
    // when given, runs before each call of the action.
    void add(ZFoundation::Notification* notification, ZFoundation::Object* observer, Action action,
             std::function<void()> prelude = {});
    void remove(ZFoundation::Notification* notification, ZFoundation::Object* observer);
    // Unregisters every observer from the notification (which may be null).
    void removeAll(ZFoundation::Notification* notification);
    bool isEmpty() const { return _proxies.empty(); }

private:
    std::unordered_map<ZFoundation::Object*, ZFoundation::ObjPtr<ZFoundation::ObserverProxy>> _proxies;
};
