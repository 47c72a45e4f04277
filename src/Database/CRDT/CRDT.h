#pragma once
// A synced entity: its table carries `_uuid` (unless two relationships form
// its identity) and `_timestamp`, and beside it lives a tombstone table
// `_<table>_deleted`. Triggers keep both current: an update stamps
// `_timestamp`, a delete writes a tombstone, an insert removes it, and
// `_uuid` can never be changed; all but the last two stand still while a
// merge runs (`__syncInProgress()`).

#include "Database/CRDT/ForeignUUID.h"
#include "Database/DBStatement.h"
#include "Database/Entity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZCRDT {

class CRDT : public ZDatabase::Entity {
    ZF_CLASS(CRDT)
public:
    CRDT() = default;

    // "`_uuid` BLOB(16) NOT NULL" (without identity), "`_timestamp` double NOT NULL".
    ZFoundation::Array* additionalColumnDefinitions() const override;
    // "UNIQUE(_uuid, _timestamp)" without identity, else null.
    ZFoundation::Array* additionalConstraints() const override;

    // The statements that give a new table its synced layout, in the order
    // they run; empty when a name is not a plain identifier. The first six
    // are the tombstone table, the (_uuid, _timestamp) index, the
    // update-timestamp, mark-for-deletion, resurrection and uuid-constraint
    // triggers; after them come the tombstone-replacing trigger, the unique
    // index on `_uuid` and the lookup indexes.
    std::vector<std::string> syncLayoutSQL() const;

    // New Strings; null when a name is not a plain identifier.
    ZFoundation::String* tombstoneTableSQL() const;
    ZFoundation::String* uniqueIndexSQL() const;
    ZFoundation::String* markForDeletionTriggerSQL() const;
    ZFoundation::String* resurrectionTriggerSQL() const;
    ZFoundation::String* uuidConstraintTriggerSQL() const;
    // The UUIDs (or identity UUIDs) of the tombstones newer than `since`.
    ZFoundation::String* deletedSinceSQL(int64_t since) const;
    // The INSERT of a tombstone: the UUID (plain entity) or the identity
    // UUIDs (link entity) and the timestamp, all bound. No text when the
    // identity does not fit the entity.
    ZDatabase::DBStatement insertTombstoneStatement(const ZFoundation::UUID* uuid, const ForeignUUID* ends,
                                                    int64_t timestamp) const;
    // Null when the entity has no column to track.
    virtual ZFoundation::String* updateTimestampTriggerSQL() const;
    // The tracked columns joined by ", ".
    virtual ZFoundation::String* timestampTrackedColumns() const;

    // The UUID columns of the identity relationships, in identity order;
    // empty without identity or when one has none.
    std::vector<std::string> identityUUIDColumns() const;
    // The key columns of the tombstone table: "uuid", or the identity UUID columns.
    std::vector<std::string> tombstoneKeyColumns() const;
    // The table name, empty when it is not a plain identifier.
    std::string table() const;

    // The keys that name a row in the change message: "uuid", or one per
    // identity relationship (its UUID column; an edge names its ends).
    virtual std::vector<ZFoundation::String*> identityKeys() const;
    // The entity identity relationship `index` leads to; null without one.
    CRDT* identityTarget(size_t index) const;
    // Whether the relationship is one of the identity's.
    bool isIdentityComponent(const ZDatabase::Relationship* relationship) const;

    // Columns every device works out for itself from other rows (the task
    // pool's layers and groups): kept in the table, but never stamped by
    // the update trigger, sent, merged or compared.
    void addLocalColumn(ZFoundation::String* name);
    bool isLocalColumn(const ZFoundation::String* name) const;

protected:
    std::vector<ZFoundation::ObjPtr<ZFoundation::String>> _localColumns;
    // Every row of the table has a `_uuid` of its own.
    bool hasOwnUUID() const { return externalID() == nullptr; }
    std::vector<std::string> lookupIndexSQL() const;
};

} // namespace ZCRDT
