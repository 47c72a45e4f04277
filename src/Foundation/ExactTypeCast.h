#pragma once
// A dynamic_cast with a shortcut for the classes most objects have: an
// object whose exact class is one of `Exact` (each derived from T without a
// virtual base) is cast directly, told by the address of its type's info
// (type equality would compare names whenever the addresses differ); any
// other takes the general cast, which walks the class hierarchy.

#include "Foundation/Object.h"

#include <typeinfo>

namespace ZFoundation {

template <class T, class... Exact>
const T* castByExactType(const Object* object)
{
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    if (((type == &typeid(Exact)) || ...))
        return static_cast<const T*>(object);
    return dynamic_cast<const T*>(object);
}

} // namespace ZFoundation
