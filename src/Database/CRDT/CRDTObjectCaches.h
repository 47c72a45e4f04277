#pragma once
// The synced database's four caches, per entity: registered objects by UUID
// (plain entities) and by ForeignUUID (link entities), not retained, and
// deleted objects under the same keys, retained. Each map has its own mutex;
// an entity's inner map is made when its first object is entered.

#include "Database/CRDT/CRDTObject.h"
#include "Database/PerEntityMap.h"

namespace ZCRDT {

class CRDTObjectCaches {
public:
    CRDTObjectCaches() = default;
    CRDTObjectCaches(const CRDTObjectCaches&) = delete;
    CRDTObjectCaches& operator=(const CRDTObjectCaches&) = delete;
    ~CRDTObjectCaches() { clear(); }

    // Under the object's own key (uuid, or foreignUUID for a link entity);
    // an object without one is not entered. An equal key is replaced.
    void enterLive(CRDTObject* object) { enter(object, _liveByUUID, _liveByForeignUUID); }
    // Only when the key still maps to this object.
    void removeLive(CRDTObject* object) { remove(object, _liveByUUID, _liveByForeignUUID); }
    void enterDeleted(CRDTObject* object) { enter(object, _deletedByUUID, _deletedByForeignUUID); }
    void removeDeleted(CRDTObject* object) { remove(object, _deletedByUUID, _deletedByForeignUUID); }

    // Borrowed, or null; never makes a map.
    CRDTObject* live(ZDatabase::Entity* entity, const ZFoundation::UUID& uuid) const
    {
        return find(_liveByUUID, entity, uuid);
    }
    CRDTObject* live(ZDatabase::Entity* entity, const ForeignUUID& foreignUUID) const
    {
        return find(_liveByForeignUUID, entity, foreignUUID);
    }
    CRDTObject* deleted(ZDatabase::Entity* entity, const ZFoundation::UUID& uuid) const
    {
        return find(_deletedByUUID, entity, uuid);
    }
    CRDTObject* deleted(ZDatabase::Entity* entity, const ForeignUUID& foreignUUID) const
    {
        return find(_deletedByForeignUUID, entity, foreignUUID);
    }

    // Live objects first: they are not retained, deleted ones are.
    void clear()
    {
        _liveByForeignUUID.removeAllObjects();
        _liveByUUID.removeAllObjects();
        _deletedByForeignUUID.removeAllObjects();
        _deletedByUUID.removeAllObjects();
    }

private:
    template <class KeyPolicy, class ValuePolicy>
    using Inner = ZFoundation::Map<KeyPolicy, ValuePolicy>;
    template <class KeyPolicy, class ValuePolicy>
    using Outer = ZDatabase::PerEntityMap<ZFoundation::ObjectCallbacks<ZDatabase::Entity>, Inner<KeyPolicy, ValuePolicy>>;
    using Live = ZFoundation::NonRetainedObjectCallbacks<CRDTObject>;
    using Retained = ZFoundation::ObjectCallbacks<CRDTObject>;
    using ByUUID = ZFoundation::UUIDCallbacks;

    static bool hasKey(const CRDTObject* object)
    {
        return object->isLinkObject() ? object->foreignUUID().count == 2 : !object->uuid().isNull();
    }

    template <class UUIDOuter, class ForeignOuter>
    static void enter(CRDTObject* object, UUIDOuter& byUUID, ForeignOuter& byForeignUUID)
    {
        if (!object || !object->entity() || !hasKey(object))
            return;
        if (object->isLinkObject())
            ZDatabase::innerMap(byForeignUUID, object->entity(), true)->setValueForKey(object->foreignUUID(), object);
        else
            ZDatabase::innerMap(byUUID, object->entity(), true)->setValueForKey(object->uuid(), object);
    }

    template <class Map, class Key>
    static void removeIfSame(Map* map, const Key& key, CRDTObject* object)
    {
        // The main thread is the only writer: the two steps cannot interleave.
        if (map && map->valueForKey(key) == object)
            map->removeValueForKey(key);
    }

    template <class UUIDOuter, class ForeignOuter>
    static void remove(CRDTObject* object, UUIDOuter& byUUID, ForeignOuter& byForeignUUID)
    {
        if (!object || !object->entity())
            return;
        if (object->isLinkObject())
            removeIfSame(ZDatabase::innerMap(byForeignUUID, object->entity(), false), object->foreignUUID(), object);
        else
            removeIfSame(ZDatabase::innerMap(byUUID, object->entity(), false), object->uuid(), object);
    }

    template <class OuterMap, class Key>
    static CRDTObject* find(const OuterMap& outer, ZDatabase::Entity* entity, const Key& key)
    {
        auto* map = ZDatabase::innerMap(const_cast<OuterMap&>(outer), entity, false);
        return map ? map->valueForKey(key) : nullptr;
    }

    Outer<ByUUID, Retained> _deletedByUUID;
    Outer<ForeignUUIDCallbacks, Retained> _deletedByForeignUUID;
    Outer<ByUUID, Live> _liveByUUID;
    Outer<ForeignUUIDCallbacks, Live> _liveByForeignUUID;
};

} // namespace ZCRDT
