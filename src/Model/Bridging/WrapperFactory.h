#pragma once
// Model object to its one wrapper.

#include "Foundation/Object.h"

namespace ZFoundation {
class Object;
}

class ObjectWrapper;

class WrapperFactory {
public:
    virtual ~WrapperFactory() = default;
    // The wrapper of a task (or its row), link, tag, list, delegate or
    // location, a fresh plain wrapper of a section, else null. Borrowed: the
    // factory's cache holds it; keep a reference to keep it.
    virtual ObjectWrapper* wrapperForObject(ZFoundation::Object* object) = 0;
    // The same wrapper, held before the factory can drop it: for threads
    // other than the one that commits.
    virtual ZFoundation::ObjPtr<ObjectWrapper> retainedWrapperForObject(ZFoundation::Object* object) = 0;
};
