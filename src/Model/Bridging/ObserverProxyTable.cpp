/*
 * Wraps each observer and action in a proxy whose closure runs the prelude and then the action,
 * and registers the proxy in the observer's place. The map from observer to proxy lets a later
 * removal find the object the notification knows.
 */
#include "Model/Bridging/ObserverProxyTable.h"

#include "Foundation/Notification.h"

void ObserverProxyTable::add(ZFoundation::Notification* notification, ZFoundation::Object* observer, Action action,
                             std::function<void()> prelude)
{
    if (!observer || !action || !notification)
        return;
    // Must come before the insertion below, or the old proxy would stay registered once its map
    // entry is overwritten.
    remove(notification, observer);
    auto proxy = ZFoundation::adopt(new ZFoundation::ObserverProxy([observer, action, prelude = std::move(prelude)] {
        if (prelude)
            prelude();
        action(observer);
    }));
    notification->addObserver(proxy.get(), &ZFoundation::ObserverProxy::forward, nullptr);
    _proxies[observer] = proxy;
}

void ObserverProxyTable::remove(ZFoundation::Notification* notification, ZFoundation::Object* observer)
{
    auto it = _proxies.find(observer);
    if (it == _proxies.end())
        return;
    if (notification)
        notification->removeObserver(it->second.get());
    _proxies.erase(it);
}

void ObserverProxyTable::removeAll(ZFoundation::Notification* notification)
{
    // Each pass erases the entry it looked up, so begin() is taken afresh and the loop ends.
    while (!_proxies.empty())
        remove(notification, _proxies.begin()->first);
}
