#pragma once
// Walks one iterator, then another; either may be null.

#include "Foundation/GenericIterator.h"

#include <memory>

namespace ZFoundation {

template <class T>
class ChainedIterator : public GenericIterator<T> {
public:
    // Takes over both; null when both are null, the one given when only one is.
    static GenericIterator<T>* join(GenericIterator<T>* first, GenericIterator<T>* second)
    {
        if (!first || !second)
            return first ? first : second;
        return new ChainedIterator(first, second);
    }

    bool next() override
    {
        if (!_onSecond) {
            if (_first->next())
                return true;
            _onSecond = true;
        }
        return _second->next();
    }
    T current() const override { return _onSecond ? _second->current() : _first->current(); }
    void reset() override
    {
        _first->reset();
        _second->reset();
        _onSecond = false;
    }
    bool isAtEnd() const override { return (_onSecond || _first->isAtEnd()) && _second->isAtEnd(); }

private:
    ChainedIterator(GenericIterator<T>* first, GenericIterator<T>* second) : _first(first), _second(second) {}

    std::unique_ptr<GenericIterator<T>> _first;
    std::unique_ptr<GenericIterator<T>> _second;
    bool _onSecond = false;
};

} // namespace ZFoundation
