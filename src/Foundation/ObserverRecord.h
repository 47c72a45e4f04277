#pragma once
// One observer's registration on one notification: the observer (not
// retained: observers remove themselves before they are freed), its handler
// and the context handed back to it.

#include "Foundation/FoundationClass.h"

namespace ZFoundation {

class Notification;

// A handler receives the observer, the notification and the context given at
// registration. Member functions are adapted by Notification::addObserver<>.
using NotificationHandler = void (*)(Object* observer, Notification* notification, void* context);

class ObserverRecord : public Object {
    ZF_CLASS(ObserverRecord)
public:
    ObserverRecord(Notification* notification, Object* observer, NotificationHandler handler, void* context);

    // The observer's hash, taken at registration so the record stays findable.
    uint64_t hash() const override { return _observerHash; }
    // Same notification and same observer; handler and context do not count.
    bool isEqual(const Object* other) const override;

    Notification* notification() const { return _notification; }
    Object* observer() const { return _observer; }
    void* context() const { return _context; }

    // Calls the handler with the observer kept alive for the call.
    void deliver();

private:
    Notification* _notification;
    Object* _observer;
    void* _context;
    NotificationHandler _handler;
    uint64_t _observerHash;
};

} // namespace ZFoundation
