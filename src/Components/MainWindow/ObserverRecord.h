#pragma once
// Who observes one of the interface's own observable objects (the pickers'
// data sources): the observer, not kept alive by the record, and the action
// to send it. Records are equal when they hold the same observer object and
// the same action, and hash alike then, so an owner's set keeps one record
// per observer and action. A record whose observer has gone reads null and
// is skipped by notify, but keeps its identity for equality.
//
// Not the notification centre's registration record (Foundation/ObserverRecord.h).

#include "Platform/Kit/Responder.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

#include <cstddef>
#include <functional>

class ObserverRecord {
public:
    ObserverRecord(Kit::Responder* observer, Kit::Selector selector);

    // Null once the observer is gone, or when none was given.
    Kit::Responder* observer() const { return _observer.get(); }
    Kit::Selector selector() const { return _selector; }

    // Sends the action to the observer, when it is there and takes it.
    void notify(ZFoundation::Object* sender = nullptr) const;

    bool operator==(const ObserverRecord& other) const
    {
        return _identity == other._identity && _selector == other._selector;
    }
    size_t hash() const;

private:
    Kit::WeakRef<Kit::Responder> _observer;
    const void* _identity;
    Kit::Selector _selector;
};

template <>
struct std::hash<ObserverRecord> {
    size_t operator()(const ObserverRecord& record) const noexcept { return record.hash(); }
};
