#pragma once
// A small value (a point, a size, a rectangle) read and written whole, so a
// reader on another thread never sees half of it.

#include <mutex>

template <class T>
class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T value) : _value(value) {}
    T load() const
    {
        std::lock_guard lock(_mutex);
        return _value;
    }
    void store(T value)
    {
        std::lock_guard lock(_mutex);
        _value = value;
    }

private:
    mutable std::mutex _mutex;
    T _value{};
};
