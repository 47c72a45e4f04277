/*
 * Keeps one registration and replays it as a handler call on delivery.
 */
#include "Foundation/ObserverRecord.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(ObserverRecord)

ObserverRecord::ObserverRecord(Notification* notification, Object* observer, NotificationHandler handler, void* context)
    : _notification(notification), _observer(observer), _context(context), _handler(handler),
      _observerHash(observer ? observer->hash() : 0)
{
}

bool ObserverRecord::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* r = dynamic_cast<const ObserverRecord*>(other);
    // Compares addresses, so observers that are merely equal by content remain separate
    // registrations.
    return r && r->_notification == _notification && r->_observer == _observer;
}

void ObserverRecord::deliver()
{
    // The record does not retain the observer, so this reference keeps it alive if the handler
    // drops the last other one.
    ObjPtr<Object> keep(_observer);
    if (_handler)
        _handler(_observer, _notification, _context);
}

} // namespace ZFoundation
