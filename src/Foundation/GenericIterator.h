#pragma once

namespace ZFoundation {

// The iterator protocol of every container: reset, then current() after
// each next() that answered true.
template <class T>
class GenericIterator {
public:
    virtual ~GenericIterator() = default;
    virtual bool next() = 0;
    virtual T current() const = 0;
    virtual void reset() = 0;
    virtual bool isAtEnd() const = 0;
};

} // namespace ZFoundation
