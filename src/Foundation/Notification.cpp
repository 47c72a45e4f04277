/*
 * Keeps one record per observer and turns a post into queued deliveries. post fills the shared
 * queue under the lock but drains it after unlocking, so a handler may add or remove observers or
 * post again without blocking on this mutex. Removing an observer or destroying the notification
 * purges the deliveries that still wait.
 */
#include "Foundation/Notification.h"

#include "Foundation/NotificationQueue.h"

namespace ZFoundation {

Notification::~Notification()
{
    std::lock_guard lock(_mutex);
    if (!_observers)
        return;
    // A subject may go while its deliveries wait; they must not run.
    for (ObserverRecord* record : *_observers)
        NotificationQueue::shared().purge(record);
    _observers.reset();
}

void Notification::addObserver(Object* observer, NotificationHandler handler, void* context)
{
    if (!observer)
        return;
    std::lock_guard lock(_mutex);
    // The table is made with the first observer, so other methods must allow for its absence.
    if (!_observers)
        _observers = std::make_unique<HashTableTObject<ObserverRecord>>(kObserverBucketCount);
    if (findRecordUnlocked(observer))
        return;
    auto record = adopt(new ObserverRecord(this, observer, handler, context));
    _observers->add(record.get());
}

ObserverRecord* Notification::findRecordUnlocked(Object* observer) const
{
    if (!_observers)
        return nullptr;
    for (ObserverRecord* record : *_observers)
        if (record->observer() == observer)
            return record;
    return nullptr;
}

void Notification::removeObserver(Object* observer)
{
    std::lock_guard lock(_mutex);
    // This reference keeps the record alive after the table lets go of it, because purge still
    // compares against it.
    ObjPtr<ObserverRecord> record(findRecordUnlocked(observer));
    if (!record)
        return;
    _observers->removeObject(record.get());
    NotificationQueue::shared().purge(record.get());
}

void Notification::post()
{
    {
        std::lock_guard lock(_mutex);
        if (_observers) {
            NotificationQueue& queue = NotificationQueue::shared();
            for (ObserverRecord* record : *_observers)
                queue.enqueue(record);
        }
    }
    NotificationQueue::shared().drain();
}

uint64_t Notification::observerCount() const
{
    std::lock_guard lock(_mutex);
    return _observers ? _observers->count() : 0;
}

bool Notification::hasObserver(Object* observer) const
{
    std::lock_guard lock(_mutex);
    return findRecordUnlocked(observer) != nullptr;
}

} // namespace ZFoundation
