/*
 * Hashes a record by the observer's fixed address but notifies through the weak reference, so a
 * record can still be found in a set after its observer is gone.
 */
#include "Components/MainWindow/ObserverRecord.h"

ObserverRecord::ObserverRecord(Kit::Responder* observer, Kit::Selector selector)
    : _observer(observer), _identity(observer), _selector(selector)
{
}

size_t ObserverRecord::hash() const
{
    size_t a = std::hash<const void*>()(_identity);
    size_t b = std::hash<Kit::Selector>()(_selector);
    // Mixed so that one observer with several actions spreads over the buckets.
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

void ObserverRecord::notify(ZFoundation::Object* sender) const
{
    // Held for the whole call, so the action can't free its own target midway.
    ZFoundation::ObjPtr<Kit::Responder> target = _observer.get();
    if (target && target->respondsToAction(_selector))
        target->performAction(_selector, sender);
}
