#pragma once
// A dynamic_cast that takes a shortcut for objects whose class is exactly the
// target. Row classes derive from DBObject through a virtual base, so the
// general cast walks the hierarchy (a few hundred instructions) and a plain
// static_cast is not allowed; but within objects of one exact class the
// base sits at one fixed offset, learnt from the first cast.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace ZDatabase {

template <class T, class U>
T* exactOrDynamicCast(U* object)
{
    static_assert(std::is_const_v<T> || !std::is_const_v<U>, "the cast keeps const");
    // With U an unambiguous base of T, an object of class T holds one U at one offset.
    static_assert(std::is_convertible_v<T*, U*>, "U must be an unambiguous base of T");
    using Byte = std::conditional_t<std::is_const_v<U>, const char, char>;
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static std::atomic<std::ptrdiff_t> exactOffset{kUnknown};
    if (!object)
        return nullptr;
    if (typeid(*object) != typeid(T))
        return dynamic_cast<T*>(object);
    std::ptrdiff_t offset = exactOffset.load(std::memory_order_relaxed);
    if (offset != kUnknown)
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(object) + offset);
    T* cast = dynamic_cast<T*>(object);
    if (cast)
        exactOffset.store(reinterpret_cast<Byte*>(cast) - reinterpret_cast<Byte*>(object), std::memory_order_relaxed);
    return cast;
}

} // namespace ZDatabase
