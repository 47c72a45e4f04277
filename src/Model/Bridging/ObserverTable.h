#pragma once
// Change observers kept as (observer, action) pairs: by identity, never
// retained. Each observer has one proxy registered with a notification;
// registering it again replaces the earlier registration, and removing an
// observer that is not registered does nothing.

#include "Foundation/FoundationClass.h"
#include "Foundation/ObserverProxy.h"

#include <unordered_map>

namespace ZFoundation {
class Notification;
}

class ObserverTable {
public:
    using Action = void (*)(ZFoundation::Object*);

    ObserverTable() = default;
    ObserverTable(const ObserverTable&) = delete;
    ObserverTable& operator=(const ObserverTable&) = delete;

    void add(ZFoundation::Notification* notification, ZFoundation::Object* observer, Action action);
    void remove(ZFoundation::Notification* notification, ZFoundation::Object* observer);
    // Unregisters every proxy from the notification (null: just forgets them).
    void removeAll(ZFoundation::Notification* notification);
    bool empty() const { return _proxies.empty(); }

private:
    std::unordered_map<ZFoundation::Object*, ZFoundation::ObjPtr<ZFoundation::ObserverProxy>> _proxies;
};
