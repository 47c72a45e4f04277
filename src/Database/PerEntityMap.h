#pragma once
// Maps from entity to an owned inner map or table, the inner one made on
// first need under the outer map's mutex.

#include "Database/Entity.h"
#include "Foundation/Map.h"

namespace ZDatabase {

template <class KeyPolicy, class Inner>
using PerEntityMap = ZFoundation::Map<KeyPolicy, ZFoundation::OwnedPointerCallbacks<Inner>>;

// The entity's inner map; with create, made when missing, else null then.
template <class KeyPolicy, class Inner>
Inner* innerMap(PerEntityMap<KeyPolicy, Inner>& outer, Entity* entity, bool create)
{
    if (!entity)
        return nullptr;
    std::lock_guard lock(outer.mutex());
    Inner* map = outer.valueForKeyUnlocked(entity);
    if (!map && create) {
        map = new Inner();
        outer.setValueForKeyUnlocked(entity, map);
    }
    return map;
}

} // namespace ZDatabase
