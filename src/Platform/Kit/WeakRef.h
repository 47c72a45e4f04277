#pragma once
// A non-owning reference that reads as null once its object is gone.
// Objects that can be referred to weakly hand out a life token.

#include <memory>

namespace Kit {

using LifeToken = std::shared_ptr<const char>;

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { *this = object; }
    WeakRef& operator=(T* object)
    {
        _object = object;
        _token = object ? std::weak_ptr<const char>(object->lifeToken()) : std::weak_ptr<const char>();
        return *this;
    }
    T* get() const { return _token.expired() ? nullptr : _object; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* _object = nullptr;
    std::weak_ptr<const char> _token;
};

} // namespace Kit
