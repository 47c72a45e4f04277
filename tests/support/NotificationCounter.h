/*
 * Registers itself as an observer on construction and unregisters on destruction, raising a public
 * count at each delivery in between.
 */
#pragma once
// Counts the deliveries of one notification while it lives.

#include "Foundation/FoundationClass.h"
#include "Foundation/Notification.h"

namespace QuilloryTest {

class NotificationCounter : public ZFoundation::Object {
public:
    explicit NotificationCounter(ZFoundation::Notification* notification) : _notification(notification)
    {
        _notification->addObserver<&NotificationCounter::heard>(this);
    }
    ~NotificationCounter() override { _notification->removeObserver(this); }
    // A copy would not be registered as an observer itself.
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;

    const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
    void heard(ZFoundation::Notification*, void*) { ++count; }

    int count = 0;

private:
    // Held as a plain pointer, so the notification must outlive the counter.
    ZFoundation::Notification* _notification;
};

} // namespace QuilloryTest
