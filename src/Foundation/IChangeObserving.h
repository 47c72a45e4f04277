#pragma once
// The second interface of containers that follow database commits.

#include "Foundation/Object.h"

namespace ZFoundation {

class Notification;

class IChangeObserving {
public:
    virtual ~IChangeObserving() = default;
    // Posted when a commit concerns the container's objects; made on first request.
    virtual Notification* changeNotification() = 0;
    // 2: deleted by the last commit; 1: updated by it; 0: otherwise.
    virtual int concernsObject(Object* object) = 0;
};

} // namespace ZFoundation
