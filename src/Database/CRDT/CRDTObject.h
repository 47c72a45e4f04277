#pragma once
// A row that takes part in synchronisation: a row object that also carries
// the UUID naming the row on every device (or, for a link row, the UUIDs of
// the two rows it joins) and the sync-clock time of its last change. The
// row part is a virtual base, shared with the graph's vertex and edge rows.

#include "Database/CRDT/ForeignUUID.h"
#include "Database/DBObject.h"
#include "Foundation/JSONBridge.h"
#include "Foundation/UUID.h"

namespace ZFoundation {
class Dictionary;
}

#include <cstdint>

namespace ZCRDT {

class CRDTObject : public virtual ZDatabase::DBObject, public ZFoundation::JSONProvider {
    ZF_CLASS(CRDTObject)
public:
    // Null UUIDs; the timestamp is a fresh clock value.
    CRDTObject();
    // The row part's init; a new object of an entity without an identity
    // also gets a random UUID.
    CRDTObject* init(ZDatabase::Entity* entity, ZDatabase::Database* database, bool isNew);
    // An object arriving from another device: its identity and the
    // defaults of its NOT NULL columns, no random UUID.
    CRDTObject* initWithUUID(ZDatabase::Entity* entity, ZDatabase::Database* database, const ZFoundation::UUID& uuid);
    CRDTObject* initWithForeignUUID(ZDatabase::Entity* entity, ZDatabase::Database* database,
                                    const ForeignUUID& foreignUUID);

    const ZFoundation::UUID& uuid() const { return _uuid; }
    void setUUID(const ZFoundation::UUID& uuid) { _uuid = uuid; }
    const ForeignUUID& foreignUUID() const { return _foreignUUID; }
    void setForeignUUID(const ForeignUUID& foreignUUID) { _foreignUUID = foreignUUID; }
    // Sets UUID `index` (0 first, 1 second) and the count.
    void setForeignUUIDComponent(size_t index, const ZFoundation::UUID& uuid, int32_t count);
    int64_t timestamp() const { return _timestamp; }
    void setTimestamp(int64_t timestamp) { _timestamp = timestamp; }
    // An object standing for a tombstone: deleted, with the tombstone's time.
    void becomeTombstone(int64_t timestamp);

    // The entry of the change message (a new Dictionary): "entity", the
    // identity keys, "timestamp", then "deleted" for a deleted object, or
    // "vals" and "refs" for a live one. A live entry names every column and
    // every reference, a null one as Null, so that clearing travels too.
    ZFoundation::Object* toJSON() const override;
    void addValuesToJSON(ZFoundation::Dictionary* entry) const;
    void addReferencesToJSON(ZFoundation::Dictionary* entry) const;
    // The INSERT of this object's tombstone with its identity and timestamp.
    ZDatabase::DBStatement insertTombstoneStatement() const;
    // A deleted object taken back into `database` as a new row under
    // `rowid` (a temporary id; 0 keeps the id, for a link row whose
    // identity is set apart). Its NOT NULL columns without a value get
    // their defaults. The caller registers it.
    void reviveAsNew(ZDatabase::Database* database, int64_t rowid);
    // An object made outside createObject takes its temporary id.
    void takeTemporaryRowid(int64_t rowid) { setRowid(rowid); }
    // The UUID's hash, or (first << 32) | second for a link row.
    uint64_t hash() const override;
    // INSERT: `_timestamp`, `_uuid` (or the identity's ids and UUIDs) and
    // the UUID column of every relationship. UPDATE: the UUID columns of the
    // changed relationships, and `_timestamp` only while a merge runs
    // (otherwise the table's trigger stamps it).
    void addSaveBindings(ZDatabase::DBStatement::BindingsByColumn& bindings) const override;
    // The row's identity, its UUID (or identity UUIDs) and `_timestamp`.
    void readIdentity(const ZDatabase::QueryResult* result) override;

private:
    ZFoundation::UUID _uuid = ZFoundation::UUID::nullUUID();
    ForeignUUID _foreignUUID;
    int64_t _timestamp;
};

} // namespace ZCRDT
