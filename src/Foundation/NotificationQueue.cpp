/*
 * Holds waiting deliveries in the order they were queued and runs them on whichever thread calls
 * drain. enqueue takes a reference for each delivery, and drain or purge gives it back. Two flags
 * track a burst, from the first record entering an empty queue until drain finds nothing left
 * after a delivery and tells the delegate. Handlers and delegate are called without the lock, so
 * they may use the queue.
 */
#include "Foundation/NotificationQueue.h"

namespace ZFoundation {

NotificationQueue& NotificationQueue::shared()
{
    // Never destroyed: observers removed by static destructors still purge.
    static NotificationQueue* queue = new NotificationQueue();
    return *queue;
}

void NotificationQueue::enqueue(ObserverRecord* record)
{
    record->retain();
    std::lock_guard lock(_mutex);
    if (_deliveries.empty() && !_burstOpen)
        _burstOpen = true;
    // A record queued by the last handler continues the same burst, so the delegate is not told
    // early.
    _burstDrained = false;
    _deliveries.push_back(record);
}

void NotificationQueue::purge(const ObserverRecord* record)
{
    std::deque<ObserverRecord*> removed;
    {
        std::lock_guard lock(_mutex);
        for (size_t i = 0; i < _deliveries.size();) {
            if (_deliveries[i]->isEqual(record)) {
                removed.push_back(_deliveries[i]);
                _deliveries.erase(_deliveries.begin() + static_cast<ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Purging the last waiting delivery ends the burst like taking it would.
        if (!removed.empty() && _burstOpen && _deliveries.empty())
            _burstDrained = true;
    }
    // Released after unlocking, since destroying a record may lead back into this queue.
    for (ObserverRecord* r : removed)
        r->release();
}

bool NotificationQueue::isEmpty() const
{
    std::lock_guard lock(_mutex);
    return _deliveries.empty();
}

void NotificationQueue::drain()
{
    for (;;) {
        ObserverRecord* record;
        {
            std::lock_guard lock(_mutex);
            if (_deliveries.empty())
                return;
            // The queue's reference passes to this local, so the record survives its handler
            // removing the observer.
            record = _deliveries.front();
            _deliveries.pop_front();
            if (_burstOpen && !_burstDrained && _deliveries.empty())
                _burstDrained = true;
        }
        record->deliver();
        NotificationQueueDelegate* finished = nullptr;
        {
            std::lock_guard lock(_mutex);
            if (_burstOpen && _burstDrained && _deliveries.empty()) {
                // Reset under the lock that tested them, so only one draining thread reports the
                // burst.
                _burstOpen = false;
                _burstDrained = false;
                finished = _delegate;
            }
        }
        if (finished)
            finished->notificationQueueDidFinish();
        record->release();
    }
}

void NotificationQueue::setDelegate(NotificationQueueDelegate* delegate)
{
    std::lock_guard lock(_mutex);
    _delegate = delegate;
}

NotificationQueueDelegate* NotificationQueue::delegate() const
{
    std::lock_guard lock(_mutex);
    return _delegate;
}

void NotificationQueue::setDelegateCallback(std::function<void()> callback)
{
    // Declared before the lock and so destroyed after unlocking, when the old callback's captures
    // may safely use the queue.
    std::unique_ptr<GenericNotificationQueueDelegate> old;
    std::lock_guard lock(_mutex);
    old = std::move(_ownedDelegate);
    if (callback)
        _ownedDelegate = std::make_unique<GenericNotificationQueueDelegate>(std::move(callback));
    // An empty callback leaves the moved-from owner null, which clears the delegate.
    _delegate = _ownedDelegate.get();
}

} // namespace ZFoundation
