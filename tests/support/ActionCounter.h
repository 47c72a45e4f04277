#pragma once
// An observer for the bridge's (observer, action) registrations: counts
// the calls of its action and runs `onCall`, when set, inside each.

#include "Foundation/Object.h"

#include <functional>

struct ActionCounter : ZFoundation::Object {
    const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
    int calls = 0;
    std::function<void()> onCall;
    static void count(ZFoundation::Object* counter)
    {
        auto* self = static_cast<ActionCounter*>(counter);
        ++self->calls;
        if (self->onCall)
            self->onCall();
    }
};
