// Finding synced objects by UUID or by the UUIDs of a link's ends: the live
// object first (no SQL), then the stored row, then the deleted object, cached
// or made from its tombstone. Every value is bound.

#include "Database/CRDT/CRDTDatabase.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/QueryResult.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBStatement;
using ZDatabase::Entity;
using ZDatabase::QueryResult;

namespace {
// "a=? AND b=?" over the columns, with one UUID binding per column.
std::string keyCondition(const std::vector<std::string>& columns, const UUID* uuid, const ForeignUUID* foreignUUID,
                         DBStatement::Bindings& bindings)
{
    std::string condition;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Just one of `uuid` and `foreignUUID` may be null, since the missing one is never tested
        // for. A plain UUID goes to every column; of a pair, column 0 takes `first` and any later
        // column `second`.
        const UUID& key = uuid ? *uuid : (i == 0 ? foreignUUID->first : foreignUUID->second);
        // Column names go into the text because an SQL parameter can stand only for a value. The
        // bindings must be appended in the order of the question marks.
        condition += (i ? " AND " : "") + columns[i] + "=?";
        bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(key));
    }
    return condition;
}

// Returns the result already stepped onto its first row, which the caller owns and must adopt.
// Null means no row or a failed statement alike, so a lookup whose SELECT fails goes on as if
// nothing were stored.
QueryResult* firstRow(ZDatabase::Database* database, const std::string& sql, const DBStatement::Bindings& bindings)
{
    DBStatement statement;
    statement.init(adopt(String::fromUTF8(sql)).get(), bindings);
    auto result = adopt(database->execute(statement));
    return result && result->step() ? result.leak() : nullptr;
}
} // namespace

CRDTObject* CRDTDatabase::liveObjectWithUUID(const UUID& uuid, Entity* entity) const
{
    return _caches.live(entity, uuid);
}

CRDTObject* CRDTDatabase::liveObjectWithForeignUUID(const ForeignUUID& foreignUUID, Entity* entity) const
{
    return _caches.live(entity, foreignUUID);
}

CRDTObject* CRDTDatabase::deletedObjectWithUUID(const UUID& uuid, Entity* entity) const
{
    return _caches.deleted(entity, uuid);
}

CRDTObject* CRDTDatabase::deletedObjectWithForeignUUID(const ForeignUUID& foreignUUID, Entity* entity) const
{
    return _caches.deleted(entity, foreignUUID);
}

CRDTObject* CRDTDatabase::objectWithUUID(const UUID& uuid, Entity* entity)
{
    assertMainThread();
    // An object created but not yet saved has no row, so only the caches can find it.
    if (CRDTObject* live = liveObjectWithUUID(uuid, entity))
        return live;
    auto* synced = dynamic_cast<CRDT*>(entity);
    // Entities with an external ID are found by their ends instead, in objectWithEdgeEnds. For
    // them this lookup stops at the live cache and does not consult the deleted objects.
    if (!synced || synced->externalID() || synced->table().empty())
        return nullptr;
    DBStatement::Bindings bindings;
    std::string condition = keyCondition({"_uuid"}, &uuid, nullptr, bindings);
    // In SQLite `*` leaves out an implicit rowid, so it is selected by name; the alias fixes the
    // name of the result column.
    auto row = adopt(firstRow(this, "SELECT rowid AS rowid, * FROM " + synced->table() + " WHERE " + condition + ";",
                              bindings));
    if (row)
        return dynamic_cast<CRDTObject*>(objectFromRow(row.get(), entity));
    // Reached only without a stored row, so a row wins over a tombstone of the same identity. The
    // cache comes before the tombstone table because tombstoneWithUUID makes a new object for each
    // row it finds.
    if (CRDTObject* deleted = deletedObjectWithUUID(uuid, entity))
        return deleted;
    return tombstoneWithUUID(uuid, entity);
}

CRDTObject* CRDTDatabase::objectWithEdgeEnds(const ForeignUUID& foreignUUID, Entity* entity)
{
    assertMainThread();
    if (CRDTObject* live = liveObjectWithForeignUUID(foreignUUID, entity))
        return live;
    auto* synced = dynamic_cast<CRDT*>(entity);
    std::vector<std::string> ends = synced ? synced->identityUUIDColumns() : std::vector<std::string>();
    // An entity that is not synced yields no columns, so the size test returns before `synced` is
    // dereferenced.
    if (ends.size() != 2 || synced->table().empty())
        return nullptr;
    DBStatement::Bindings bindings;
    // The order of the ends counts: a query for (A, B) does not match a row stored as (B, A).
    std::string condition = keyCondition(ends, nullptr, &foreignUUID, bindings);
    auto row = adopt(firstRow(this, "SELECT rowid AS rowid, * FROM " + synced->table() + " WHERE " + condition + ";",
                              bindings));
    if (row)
        return dynamic_cast<CRDTObject*>(objectFromRow(row.get(), entity));
    if (CRDTObject* deleted = deletedObjectWithForeignUUID(foreignUUID, entity))
        return deleted;
    return tombstoneWithForeignUUID(foreignUUID, entity);
}

QueryResult* CRDTDatabase::tombstoneRow(Entity* entity, const UUID* uuid, const ForeignUUID* foreignUUID)
{
    auto* synced = dynamic_cast<CRDT*>(entity);
    std::vector<std::string> keys = synced ? synced->tombstoneKeyColumns() : std::vector<std::string>();
    // The kind of key must fit the table: one UUID for one key column, a pair for two. Passing
    // both keys always gives null, as no column count satisfies both tests.
    if (keys.empty() || synced->table().empty() || (!uuid && !foreignUUID) || (uuid && keys.size() != 1) ||
        (foreignUUID && keys.size() != 2))
        return nullptr;
    DBStatement::Bindings bindings;
    std::string condition = keyCondition(keys, uuid, foreignUUID, bindings);
    // For a table `note` this reads `_note_deleted`. The row comes back positioned and owned by
    // the caller.
    return firstRow(this, "SELECT * FROM _" + synced->table() + "_deleted WHERE " + condition + ";", bindings);
}

CRDTObject* CRDTDatabase::tombstoneWithUUID(const UUID& uuid, Entity* entity)
{
    auto row = adopt(tombstoneRow(entity, &uuid, nullptr));
    return row ? makeTombstoneObject(entity, row.get(), &uuid, nullptr) : nullptr;
}

CRDTObject* CRDTDatabase::tombstoneWithForeignUUID(const ForeignUUID& foreignUUID, Entity* entity)
{
    auto row = adopt(tombstoneRow(entity, nullptr, &foreignUUID));
    return row ? makeTombstoneObject(entity, row.get(), nullptr, &foreignUUID) : nullptr;
}

CRDTObject* CRDTDatabase::makeTombstoneObject(Entity* entity, const QueryResult* row, const UUID* uuid,
                                              const ForeignUUID* foreignUUID)
{
    auto object = adopt(dynamic_cast<CRDTObject*>(newInstance(entity, false)));
    if (!object)
        return nullptr;
    // The identity has to be set before enterDeleted, because the cache finds deleted objects by
    // it.
    if (uuid)
        object->setUUID(*uuid);
    else
        object->setForeignUUID(*foreignUUID);
    object->becomeTombstone(row->longLongColumn(row->columnIndex(Keys::timestamp())));
    _caches.enterDeleted(object.get());
    // The local reference ends here; the pointer stays valid because the cache holds the object.
    return object.get();
}

UUID CRDTDatabase::uuidOfTombstoneRow(const QueryResult* row)
{
    return row ? row->uuidColumn(row->columnIndex(Keys::uuid())) : UUID::nullUUID();
}

ForeignUUID CRDTDatabase::foreignUUIDOfTombstoneRow(const QueryResult* row, Entity* entity)
{
    auto* synced = dynamic_cast<CRDT*>(entity);
    std::vector<std::string> keys = synced ? synced->identityUUIDColumns() : std::vector<std::string>();
    if (!row || keys.size() != 2)
        return ForeignUUID();
    // The pair follows the order of the identity columns, the same order objectWithEdgeEnds binds,
    // so it can be used for lookups as it is.
    return ForeignUUID(row->uuidColumn(row->columnIndex(keys[0].c_str())),
                       row->uuidColumn(row->columnIndex(keys[1].c_str())));
}

CRDTObject* CRDTDatabase::createLinkObject(Entity* entity, CRDTObject* first, CRDTObject* second)
{
    assertMainThread();
    // Only null is refused here. createLinkWithEnds makes sure beforehand, through liveEnd, that
    // neither end is deleted.
    if (!first || !second)
        return nullptr;
    return dynamic_cast<CRDTObject*>(Database::createLinkObject(entity, {first, second}));
}

} // namespace ZCRDT
