#pragma once
// A task container that reads its rows again at each day change (one
// second after local midnight, and after a change of the system clock or
// time zone): count and content changed raised, rows dropped, change posted.
// Its analyses raise the flags that a changed row calls for.

#include "Foundation/DateUtilities.h"
#include "Foundation/Notification.h"
#include "Model/TaskChangeScan.h"

template <class Container> class DayChangeFollowing : public Container {
protected:
    void observeDayChange()
    {
        ZFoundation::DateUtilities::shared()
            ->dayChangeNotification()
            ->template addObserver<&DayChangeFollowing::dayDidChange>(this);
    }
    void stopObservingDayChange()
    {
        ZFoundation::DateUtilities::shared()->dayChangeNotification()->removeObserver(this);
    }
    void raise(const TaskChangeScan::Raised& raised)
    {
        if (raised.count)
            this->setObjectCountChanged(true);
        if (raised.content)
            this->setObjectContentChanged(true);
        if (raised.order)
            this->setObjectOrderChanged(true);
        if (raised.sections)
            this->setSectioningChanged(true);
    }
    void free() override
    {
        stopObservingDayChange();
        Container::free();
    }

private:
    void dayDidChange(ZFoundation::Notification*, void*)
    {
        this->clearChangeFlags();
        this->setObjectCountChanged(true);
        this->setObjectContentChanged(true);
        this->invalidate();
    }
};
