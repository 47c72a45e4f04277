#pragma once
// The one process-wide first-in-first-out queue of deliveries. Deliveries
// queued by handlers join the same queue, so a cascade of changes is
// delivered in order within the post that started it. A burst opens when a
// delivery is queued on an idle queue and closes when the queue has drained;
// the delegate is told once per burst.

#include "Foundation/ObserverRecord.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ZFoundation {

class NotificationQueueDelegate {
public:
    virtual ~NotificationQueueDelegate() = default;
    virtual void notificationQueueDidFinish() = 0;
};

// A delegate that calls a function; used by the application layer.
class GenericNotificationQueueDelegate : public NotificationQueueDelegate {
public:
    explicit GenericNotificationQueueDelegate(std::function<void()> callback) : _callback(std::move(callback)) {}
    // Runs a copy: the callback may replace this delegate while it runs.
    void notificationQueueDidFinish() override
    {
        auto callback = _callback;
        callback();
    }

private:
    std::function<void()> _callback;
};

class NotificationQueue {
public:
    static NotificationQueue& shared();

    // Retains the record and appends it; opens a burst on an idle queue.
    void enqueue(ObserverRecord* record);
    // Removes every queued delivery equal to the record (same notification
    // and observer). The delivery whose handler runs is not affected.
    void purge(const ObserverRecord* record);
    bool isEmpty() const;
    // Delivers until the queue is empty; re-entered by handlers that post.
    void drain();

    // The delegate is not owned. Null clears it.
    void setDelegate(NotificationQueueDelegate* delegate);
    NotificationQueueDelegate* delegate() const;
    // Replaces the delegate by one that calls `callback` (owned by the
    // queue); an empty function leaves the queue without a delegate.
    void setDelegateCallback(std::function<void()> callback);

private:
    NotificationQueue() = default;

    mutable std::mutex _mutex;
    std::deque<ObserverRecord*> _deliveries;
    bool _burstOpen = false;
    bool _burstDrained = false;
    NotificationQueueDelegate* _delegate = nullptr;
    std::unique_ptr<GenericNotificationQueueDelegate> _ownedDelegate;
};

} // namespace ZFoundation
