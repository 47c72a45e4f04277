#pragma once
// The database's caches of row objects: per entity, the objects by row id
// (ordinary entities) or by ForeignID (link entities), both retained, and
// the index from SQLite rowid to object (not retained) through which the
// update hook's records find their objects; an ordinary entity's index
// answers the rows indexed under their own id from the id cache. Per-entity
// maps are made on first need; each map has its own mutex.

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/PerEntityMap.h"
#include "Database/RowidIndex.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"

namespace ZDatabase {

class DBObjectCache {
public:
    using RowidMap = ZFoundation::MapFixedToTObject<int64_t, DBObject>;
    using ForeignIDMap = ZFoundation::Map<ZFoundation::ForeignIDCallbacks, ZFoundation::ObjectCallbacks<DBObject>>;
    using RowidIndex = ZDatabase::RowidIndex;
    template <class Inner>
    using PerEntity = PerEntityMap<ZFoundation::ObjectCallbacks<Entity>, Inner>;

    DBObjectCache() = default;
    DBObjectCache(const DBObjectCache&) = delete;
    DBObjectCache& operator=(const DBObjectCache&) = delete;

    // The entity's map; with create, made when missing, else null then.
    RowidMap* objectsByRowid(Entity* entity, bool create) { return innerMap(_objectsByRowid, entity, create); }
    ForeignIDMap* objectsByForeignID(Entity* entity, bool create) { return innerMap(_objectsByForeignID, entity, create); }
    RowidIndex* rowidIndex(Entity* entity, bool create)
    {
        if (!entity)
            return nullptr;
        std::lock_guard lock(_rowidIndex.mutex());
        RowidIndex* index = _rowidIndex.valueForKeyUnlocked(entity);
        if (!index && create) {
            // An ordinary entity's id cache is made when its first object is registered.
            index = new RowidIndex(entity->externalID() ? nullptr : objectsByRowid(entity, false));
            _rowidIndex.setValueForKeyUnlocked(entity, index);
        }
        return index;
    }

    const PerEntity<RowidMap>& allObjectsByRowid() const { return _objectsByRowid; }
    const PerEntity<ForeignIDMap>& allObjectsByForeignID() const { return _objectsByForeignID; }
    const PerEntity<RowidIndex>& allRowidIndexes() const { return _rowidIndex; }
    ZFoundation::HashTableTObject<Entity>& loadedEntities() { return _loadedEntities; }

    // Empties the three caches (loaded entities stay), calling f(object) for
    // each object just before its cache lets go of it: one walk over the
    // objects where a visit and a clear would take two. The index goes first,
    // so it never points to a freed object. Nothing else may change the
    // caches meanwhile.
    template <class F>
    void clear(F f)
    {
        _rowidIndex.removeAllObjects();
        for (auto& entity : _objectsByRowid.entries())
            entity.value()->removeAllObjects(f);
        for (auto& entity : _objectsByForeignID.entries())
            entity.value()->removeAllObjects(f);
        _objectsByRowid.removeAllObjects();
        _objectsByForeignID.removeAllObjects();
    }

private:
    PerEntity<RowidMap> _objectsByRowid;
    PerEntity<ForeignIDMap> _objectsByForeignID;
    PerEntity<RowidIndex> _rowidIndex;
    ZFoundation::HashTableTObject<Entity> _loadedEntities;
};

} // namespace ZDatabase
