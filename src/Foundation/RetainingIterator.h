#pragma once
// An iterator that keeps the object it walks alive: it holds a reference to
// the owner for as long as it exists, so the owner may be dropped by
// everyone else meanwhile.

#include "Foundation/GenericIterator.h"
#include "Foundation/Object.h"

#include <memory>

namespace ZFoundation {

template <class T>
class RetainingIterator : public GenericIterator<T> {
public:
    // Takes over `inner`; null when `inner` is null (the caller's answer stays null).
    static GenericIterator<T>* wrap(const Object* owner, GenericIterator<T>* inner)
    {
        return inner ? new RetainingIterator(owner, inner) : nullptr;
    }

    bool next() override { return _inner->next(); }
    T current() const override { return _inner->current(); }
    void reset() override { _inner->reset(); }
    bool isAtEnd() const override { return _inner->isAtEnd(); }

private:
    RetainingIterator(const Object* owner, GenericIterator<T>* inner)
        : _owner(const_cast<Object*>(owner)), _inner(inner)
    {
    }

    // Declared first: destroyed after the inner iterator.
    ObjPtr<Object> _owner;
    std::unique_ptr<GenericIterator<T>> _inner;
};

} // namespace ZFoundation
