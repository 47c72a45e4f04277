#pragma once
// One kind of event of a subject. Observers register a handler; post queues
// one delivery per observer on the process-wide NotificationQueue and drains
// it on the calling thread before returning.

#include "Foundation/HashTable.h"
#include "Foundation/ObserverRecord.h"

#include <memory>
#include <mutex>

namespace ZFoundation {

class Notification {
public:
    static constexpr uint64_t kObserverBucketCount = 50;

    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    // Drops the deliveries still queued for this notification.
    virtual ~Notification();

    // Registers the observer unless it is registered already (then the first
    // handler and context stay).
    void addObserver(Object* observer, NotificationHandler handler, void* context);
    // Registers a member function `void C::m(Notification*, void* context)`;
    // virtual functions dispatch on the observer's class.
    template <auto Method, class C>
    void addObserver(C* observer, void* context = nullptr)
    {
        addObserver(static_cast<Object*>(observer), &callMember<Method, C>, context);
    }
    // Unregisters the observer and drops its queued deliveries of this
    // notification. An unknown observer changes nothing.
    void removeObserver(Object* observer);
    // Queues one delivery per observer (in the table's order) and drains.
    void post();

    uint64_t observerCount() const;
    bool hasObserver(Object* observer) const;

private:
    template <auto Method, class C>
    static void callMember(Object* observer, Notification* notification, void* context)
    {
        (static_cast<C*>(observer)->*Method)(notification, context);
    }
    ObserverRecord* findRecordUnlocked(Object* observer) const;

    mutable std::mutex _mutex;
    std::unique_ptr<HashTableTObject<ObserverRecord>> _observers;
};

} // namespace ZFoundation
