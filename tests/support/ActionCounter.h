#pragma once
// An observer for the bridge's (observer, action) registrations: counts
// the calls of its action.

#include "Foundation/Object.h"

struct ActionCounter : ZFoundation::Object {
    const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
    int calls = 0;
    static void count(ZFoundation::Object* counter) { ++static_cast<ActionCounter*>(counter)->calls; }
};
