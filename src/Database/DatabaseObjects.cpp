// The object registry: one row object per row, found by row id or ForeignID,
// made from query rows, and the temporary ids of objects without a row.

#include "Database/Database.h"

#include "Database/Column.h"
#include "Database/DBObject.h"
#include "Database/DBObjectCache.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Database/RowInstance.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/DictionaryUniversalStorageAdapter.h"

namespace ZDatabase {

using namespace ZFoundation;

namespace {
// Process-wide, never reused: -1, -2, ... Objects are made on one thread.
int64_t s_nextTemporaryID = -1;

// A negative index means the result lacks the column; the 0 returned then counts as no row id in
// objectFromRow.
int64_t int64Column(const QueryResult* result, int index) { return index < 0 ? 0 : result->longLongColumn(index); }
} // namespace

// The row id or ForeignID must be final before this call, because it is the key the object is
// filed under. An object already under that key loses its place.
void Database::registerObject(DBObject* object, bool notify)
{
    if (!object || !object->entity())
        return;
    Entity* entity = object->entity();
    // Another object under the same key is replaced: it must not stay in the
    // index, which does not retain it.
    DBObject* previous = nullptr;
    if (object->isLinkObject()) {
        auto* map = _cache->objectsByForeignID(entity, true);
        previous = map->valueForKey(object->foreignID());
        // Runs before the map is changed: replacing the value may release the last reference to
        // the previous object, which takeCacheEntry still has to update.
        takeCacheEntry(object, previous);
        map->setValueForKey(object->foreignID(), object);
    } else {
        auto* map = _cache->objectsByRowid(entity, true);
        previous = map->valueForKey(object->rowid());
        takeCacheEntry(object, previous);
        map->setValueForKey(object->rowid(), object);
    }
    // Database and registered flag come before objectStateDidChange, which tests both before it
    // lets the object into the pending set.
    object->setDatabase(this);
    object->setRegistered(true);
    objectStateDidChange(object);
    if (notify && _objectRegisteredCallback)
        _objectRegisteredCallback(object, _objectRegisteredContext);
}

// Settles the cache age and retires the object being replaced. With _lastCacheAge at 7, an object
// under a new key gets 8; one that replaces an entry of age 3 gets 3, and the counter stays put.
// Registering the same object again changes nothing here.
void Database::takeCacheEntry(DBObject* object, DBObject* previous)
{
    if (!previous) {
        object->setCacheAge(++_lastCacheAge);
        return;
    }
    if (previous == object)
        return;
    // The map replaces the value in place: the entry keeps its age.
    object->setCacheAge(previous->cacheAge());
    removeFromRowidIndex(previous);
    previous->setRegistered(false);
    _pendingObjects.erase(previous);
    didReplaceCachedObject(previous);
}

// Keeps _pendingObjects to registered objects of this database that are pending. It works out
// membership afresh from the object, so repeated calls do no harm.
void Database::objectStateDidChange(DBObject* object)
{
    if (object->isRegistered() && object->database() == this && object->isPending())
        _pendingObjects.insert(object);
    else
        _pendingObjects.erase(object);
}

// Undoes registerObject and also clears the object's identity. The callback comes last, so it sees
// an object that has neither its id nor a database any more.
void Database::unregisterObject(DBObject* object, bool notify)
{
    if (!object || !object->entity())
        return;
    // Taking the object out of the map may drop the last other reference; this one keeps it alive
    // until the callback has returned.
    ObjPtr<DBObject> hold(object);
    Entity* entity = object->entity();
    // The index does not retain: an unregistered object must leave it.
    removeFromRowidIndex(object);
    if (object->isLinkObject()) {
        // The entry is removed only if it is this very object, since another may have been
        // registered under the same key since. The id is reset afterwards because it is needed for
        // the lookup.
        if (auto* map = _cache->objectsByForeignID(entity, false))
            if (map->valueForKey(object->foreignID()) == object)
                map->removeValueForKey(object->foreignID());
        object->setForeignID(ForeignID());
    } else {
        if (auto* map = _cache->objectsByRowid(entity, false))
            if (map->valueForKey(object->rowid()) == object)
                map->removeValueForKey(object->rowid());
        object->setRowid(0);
    }
    object->setRegistered(false);
    _pendingObjects.erase(object);
    object->setDatabase(nullptr);
    if (notify && _objectUnregisteredCallback)
        _objectUnregisteredCallback(object, _objectUnregisteredContext);
}

// Looks the entry up by the row id it was indexed under, which is stored apart from rowid(). Zero
// means not indexed, so a second call does nothing, and an entry that now belongs to another
// object is left alone.
void Database::removeFromRowidIndex(DBObject* object)
{
    int64_t rowid = object->indexRowid();
    if (rowid == 0)
        return;
    if (auto* index = _cache->rowidIndex(object->entity(), false))
        if (index->valueForKey(rowid) == object)
            index->removeValueForKey(rowid);
    object->setIndexRowid(0);
}

// Makes an initialized but unregistered object. The caller owns the reference and adopts it. The
// slot room must be reserved before the allocation and cleared after it, so that it does not carry
// over to the next object made.
DBObject* Database::newInstance(Entity* entity, bool isNew)
{
    if (!entity)
        return nullptr;
    // The slots share the object's allocation.
    DBObject::reserveSlotRoom(entity->columnSlots().count(), entity->relationshipSlots().count());
    DBObject* object = newRowInstance<DBObject>(entity->entityClass());
    DBObject::clearSlotRoom();
    object->init(entity, this, isNew);
    return object;
}

// Passes on the related row id as it is now, so a related object without a row contributes its
// negative temporary id. Nothing happens when either object is null.
void Database::setForeignIDComponent(DBObject* link, DBObject* related, size_t index, size_t count)
{
    if (link && related)
        link->setForeignIDComponent(index, related->rowid(), static_cast<uint32_t>(count));
}

// Gives -1 first, then -2 and so on; objectWithID looks for such ids in the cache only and never
// queries for them.
int64_t Database::takeTemporaryRowid() { return s_nextTemporaryID--; }

DBObject* Database::createObject(Entity* entity)
{
    auto object = adopt(newInstance(entity, true));
    if (!object)
        return nullptr;
    // The temporary id must be set before registering, since it is the cache key; without it new
    // objects of one entity would replace each other.
    object->setRowid(takeTemporaryRowid());
    registerObject(object.get(), true);
    object->didCreate();
    // The cache holds the object from here on.
    return object.get();
}

// The related objects must come in the order of the external ID's components, and in the same
// number: two components with three objects give null. The whole ForeignID is built before
// registering because the link is filed under it.
DBObject* Database::createLinkObject(Entity* entity, std::initializer_list<DBObject*> related)
{
    ExternalID* externalID = entity ? entity->externalID() : nullptr;
    if (!externalID || related.size() != externalID->count())
        return nullptr;
    auto object = adopt(newInstance(entity, true));
    if (!object)
        return nullptr;
    size_t i = 0;
    for (DBObject* other : related) {
        object->setRelatedObject(other, externalID->components()[i]);
        setForeignIDComponent(object.get(), other, i, externalID->count());
        ++i;
    }
    registerObject(object.get(), true);
    return object.get();
}

// Makes a new object with its own temporary id and copies the column values, not the
// relationships. Unlike createObject, it returns a reference that the caller must release.
DBObject* Database::copyObject(DBObject* source)
{
    if (!source)
        return nullptr;
    DBObject* copy = createObject(source->entity());
    if (!copy)
        return nullptr;
    copy->retain();
    // Copied first, so that setting values on the copy cannot touch the source's map.
    std::vector<std::pair<ObjPtr<String>, ObjPtr<Object>>> values;
    {
        std::lock_guard lock(source->_mutex);
        auto slots = source->_slots.values();
        // Empty slots are skipped, so the copy keeps whatever it got there on creation. The pairs
        // hold references, which lets the values outlive the lock.
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (Object* value = slots[slot].get())
                values.emplace_back(const_cast<String*>(source->entity()->columnSlots().name(slot)), value);
    }
    for (auto& [key, value] : values)
        copy->setObject(key.get(), value.get());
    return copy;
}

// Looks in memory only and does not create a missing map. The caller gets no reference of its own.
DBObject* Database::cachedObject(int64_t rowid, Entity* entity) const
{
    auto* map = _cache->objectsByRowid(entity, false);
    return map ? map->valueForKey(rowid) : nullptr;
}

// True means that rows holds one clean object for each stored row, so a caller can do without
// reading the table. On false, rows may be partly filled and must not be used.
bool Database::cachedObjectsOfEveryRow(Entity* entity, std::vector<DBObject*>& rows)
{
    rows.clear();
    if (!entity || entity->externalID() || _pass || hasPendingObjects())
        return false;
    // The table's own count: a row that none of the objects stands for (a
    // trigger's, or one written elsewhere) makes the objects too few.
    auto counted = adopt(queryFormat("SELECT count(*) FROM %@", entity->tableName()));
    if (!counted || !counted->step())
        return false;
    int64_t stored = counted->longLongColumn(0);
    auto* map = _cache->objectsByRowid(entity, false);
    // Without a map nothing is cached, which is complete only for an empty table.
    if (!map)
        return stored == 0;
    rows.reserve(size_t(stored));
    std::lock_guard lock(map->mutex());
    for (const auto& entry : map->entries()) {
        DBObject* object = entry.value();
        // A key of zero or below has no stored row, and an object that is not clean may differ
        // from its row. Either one spoils the answer.
        if (!object || entry.key() <= 0 || object->state() != DBObject::Clean)
            return false;
        rows.push_back(object);
    }
    // With 3 rows stored and 2 objects cached, the sizes differ and the answer is false.
    return rows.size() == uint64_t(stored);
}

DBObject* Database::objectForForeignID(Entity* entity, ForeignID foreignID) const
{
    auto* map = _cache->objectsByForeignID(entity, false);
    return map ? map->valueForKey(foreignID) : nullptr;
}

DBObject* Database::objectWithID(int64_t rowid, Entity* entity)
{
    if (!entity)
        return nullptr;
    if (DBObject* cached = cachedObject(rowid, entity))
        return cached;
    // Temporary ids exist only in the cache, and link entities are found by ForeignID, so neither
    // is worth a query.
    if (rowid <= 0 || entity->externalID())
        return nullptr;
    // The alias keeps the column name "rowid" even where an INTEGER PRIMARY KEY column stands for
    // the row id; objectFromRow finds it by name.
    auto result = adopt(queryFormat("SELECT rowid AS rowid, * FROM %@ WHERE %@=%lld;", entity->tableName(),
                                    DBObject::idKey(), static_cast<long long>(rowid)));
    if (!result || !result->step())
        return nullptr;
    return objectFromRow(result.get(), entity);
}

// Callers look in the cache first, because registering a second object for the same row would push
// out the one already there. The identity is read before registerObject, which needs it as the
// key. The returned pointer is not the caller's to release.
DBObject* Database::objectFromRow(QueryResult* row, Entity* entity)
{
    auto object = adopt(newInstance(entity, false));
    if (!object)
        return nullptr;
    object->readIdentity(row);
    object->readRow(row, false);
    registerObject(object.get(), true);
    object->setState(DBObject::Clean);
    int64_t rowid = int64Column(row, row->modelColumnIndex(DBObject::rowidKey()));
    if (rowid != 0) {
        // The index does not retain the object, so the id is also noted on the object for
        // removeFromRowidIndex to find the entry later.
        _cache->rowidIndex(entity, true)->setValueForKey(rowid, object.get());
        object->setIndexRowid(rowid);
    }
    return object.get();
}

// The failure flag is not passed on: an empty array can mean no rows or a failed query. The caller
// owns the array.
Array* Database::objectsForQuery(Entity* entity, const String* sql, const Set* extraColumns, Array* extraValues)
{
    return readObjects(entity, sql, extraColumns, extraValues, nullptr);
}

Array* Database::readObjects(Entity* entity, const String* sql, const Set* extraColumns, Array* extraValues,
                             bool* failed)
{
    // The adopted result lives until the whole expression ends, so it stays valid throughout the
    // reading. A null one is reported as a failure.
    return objectsForResult(entity, adopt(prepare(sql)).get(), extraColumns, extraValues, failed);
}

Array* Database::objectsForStatement(Entity* entity, const DBStatement& statement, const Set* extraColumns,
                                     Array* extraValues, bool* failed)
{
    return objectsForResult(entity, adopt(execute(statement)).get(), extraColumns, extraValues, failed);
}

// Steps through the rows and gives one object for each, reusing a cached object where there is
// one. A cached object is not read again from the row, so its unsaved changes survive, but newer
// stored values are not picked up either. The caller owns the array, which is never null.
Array* Database::objectsForResult(Entity* entity, QueryResult* result, const Set* extraColumns, Array* extraValues,
                                  bool* failed)
{
    if (failed)
        *failed = false;
    if (!entity || !result) {
        if (failed)
            *failed = true;
        return new Array();
    }
    auto objects = adopt(new Array());
    ExternalID* externalID = entity->externalID();
    int first = -1;
    int second = -1;
    if (externalID && externalID->count() == 2) {
        first = result->columnIndex(externalID->components()[0]->column());
        second = result->columnIndex(externalID->components()[1]->column());
    }
    int idColumn = result->columnIndex(DBObject::idKey());
    while (result->step()) {
        DBObject* object = externalID ? objectForForeignID(entity, ForeignID(int64Column(result, first),
                                                                             int64Column(result, second)))
                                      : cachedObject(int64Column(result, idColumn), entity);
        if (!object)
            object = objectFromRow(result, entity);
        if (!object)
            continue;
        objects->addObject(object);
        // One dictionary is added for each object added, so an extraValues array that starts empty
        // matches the objects index by index.
        if (extraValues) {
            auto values = adopt(new Dictionary(extraColumns ? extraColumns->count() : 1));
            DictionaryUniversalStorageAdapter storage(values.get());
            readColumnValues(&storage, result, extraColumns);
            extraValues->addObject(values.get());
        }
    }
    // The loop also ends when a step fails. The partial list is dropped then, though objects
    // already made stay registered.
    if (result->failed()) {
        if (failed)
            *failed = true;
        return new Array();
    }
    return objects.leak();
}

Array* Database::objectsForQueryFormat(Entity* entity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    auto sql = adopt(String::withFormatV(format, args));
    va_end(args);
    return objectsForQuery(entity, sql.get(), nullptr, nullptr);
}

// The array is released at once; the objects stay because the cache holds them. Once an entity is
// marked as loaded, later calls return without a query.
void Database::loadAllObjectsOfEntity(Entity* entity)
{
    if (!entity || _cache->loadedEntities().containsObject(entity))
        return;
    auto sql = adopt(new String("SELECT rowid AS rowid, * FROM %@", entity->tableName()));
    bool failed = false;
    adopt(readObjects(entity, sql.get(), nullptr, nullptr, &failed));
    // A failed read is tried again next time.
    if (!failed)
        _cache->loadedEntities().add(entity);
}

int32_t Database::countOfEntity(Entity* entity)
{
    return entity ? intForQuery("SELECT COUNT(rowid) FROM %@;", entity->tableName()) : 0;
}

// Counts stored rows, so objects not yet written do not show. The first entity with a row ends the
// search, and a database without a model counts as empty.
bool Database::isEmpty()
{
    if (!_model)
        return true;
    for (auto& entry : _model->entitiesByName().entries())
        if (countOfEntity(entry.value()) != 0)
            return false;
    return true;
}

// Clearing the callback drops the context too, so no pointer to it lingers.
void Database::setObjectRegisteredCallback(ObjectCallback callback, void* context)
{
    _objectRegisteredCallback = callback;
    _objectRegisteredContext = callback ? context : nullptr;
}

void Database::setObjectUnregisteredCallback(ObjectCallback callback, void* context)
{
    _objectUnregisteredCallback = callback;
    _objectUnregisteredContext = callback ? context : nullptr;
}

// Empties the cache and updates each object it hands over. With markDeleted the objects become
// Deleted; with detach they also lose the database and their related objects. Without either flag,
// an object held elsewhere keeps its state and database but is no longer registered.
void Database::forgetAllObjects(bool markDeleted, bool detach)
{
    willForgetAllObjects();
    // Objects held elsewhere outlive the caches: they must not point to a
    // database that has let them go.
    _pendingObjects.clear();
    _cache->clear([&](DBObject* object) {
        object->setIndexRowid(0);
        object->setRegistered(false);
        if (markDeleted)
            object->setState(DBObject::Deleted);
        if (detach) {
            object->setDatabase(nullptr);
            // Objects referring to each other would otherwise keep each other alive.
            object->dropRelatedObjects();
        }
    });
    _reloadSet.reset();
    _derivedWrites.clear();
}

// Wraps the forgetting in the reset notices, then posts the commit pair with no work in between.
// Objects are neither marked deleted nor detached.
void Database::dropAllCaches()
{
    post(WillReset);
    forgetAllObjects(false, false);
    post(DidReset);
    post(WillCommit);
    post(DidCommit);
}

} // namespace ZDatabase
