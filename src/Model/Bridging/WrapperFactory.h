#pragma once
// Model object to its one wrapper.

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
};
