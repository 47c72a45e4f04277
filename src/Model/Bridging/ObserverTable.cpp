/*
 * Registers one proxy per observer, whose closure calls the action with that observer, and keeps
 * it in a map so that removal can hand the notification the same object. Adding removes first, so
 * an observer has at most one entry.
 */
#include "Model/Bridging/ObserverTable.h"

#include "Foundation/Notification.h"
#include "Foundation/ObserverProxy.h"

void ObserverTable::add(ZFoundation::Notification* notification, ZFoundation::Object* observer, Action action)
{
    if (!observer || !action || !notification)
        return;
    remove(notification, observer);
    auto proxy = ZFoundation::adopt(new ZFoundation::ObserverProxy([observer, action] { action(observer); }));
    notification->addObserver(proxy.get(), &ZFoundation::ObserverProxy::forward, nullptr);
    _proxies[observer] = proxy;
}

void ObserverTable::remove(ZFoundation::Notification* notification, ZFoundation::Object* observer)
{
    auto it = _proxies.find(observer);
    if (it == _proxies.end())
        return;
    if (notification)
        notification->removeObserver(it->second.get());
    _proxies.erase(it);
}

void ObserverTable::removeAll(ZFoundation::Notification* notification)
{
    // Entries stay in place during the loop and are dropped together afterwards, since erasing
    // inside it would invalidate its iterator.
    if (notification)
        for (auto& [observer, proxy] : _proxies)
            notification->removeObserver(proxy.get());
    _proxies.clear();
}
