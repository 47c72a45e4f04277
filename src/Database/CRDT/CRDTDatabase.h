#pragma once
// The object database made fit for synchronisation. Its schema comes from a
// sync model description; every table it creates gets the synced layout
// (tombstones, triggers, indexes) in the same transaction. It registers the
// SQL functions `__timestamp()` and `__syncInProgress()`, keeps the file's
// client identity and last sync timestamp in `_info`, keeps every registered
// synced object findable by UUID (or ForeignUUID) and remembers deleted
// objects with their tombstones' timestamps. Opening moves the sync clock
// past every timestamp the file holds. Main thread only.

#include "Database/CRDT/CRDTObject.h"
#include "Database/CRDT/CRDTObjectCaches.h"
#include "Database/CRDT/ForeignUUID.h"
#include "Database/Database.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Notification.h"

#include <memory>

namespace ZCRDT {

class CRDT;
class CRDTModel;

class CRDTDatabase : public ZDatabase::Database {
    ZF_CLASS(CRDTDatabase)
public:
    CRDTDatabase();

    CRDTModel* syncModel() const;

    // The client identity, parsed from `_info` "client_uuid" (its text is
    // the stored text); the null UUID before opening or for a damaged value.
    const ZFoundation::UUID& clientUUID() const { return _clientUUID; }
    // Set while a merge applies a received message: the triggers stand
    // still and saves write the objects' own `_timestamp`.
    bool syncInProgress() const { return _syncInProgress; }
    void setSyncInProgress(bool inProgress) { _syncInProgress = inProgress; }
    bool receivedObjects() const { return _receivedObjects; }
    void setReceivedObjects(bool received) { _receivedObjects = received; }
    // Made on first request, owned by the database.
    ZFoundation::Notification* syncStateNotification();

    // What is known of the table of waiting entries (CRDTParkedEntries
    // keeps it), so that saving an object asks SQLite nothing while no entry
    // waits: unknown, missing, there with rows not known, empty, or holding
    // entries. Forgotten when the file is opened, the caches are dropped
    // or a merge is taken back.
    enum class WaitingTable : uint8_t { Unknown, Missing, Present, Empty, Holding };
    WaitingTable waitingTable() const { return _waitingTable; }
    void setWaitingTable(WaitingTable known) { _waitingTable = known; }

    // `_info` "last_sync_timestamp", 0 when none. Storing one also moves
    // the sync clock past it.
    int64_t lastSyncTimestamp();
    bool setLastSyncTimestamp(int64_t timestamp);

    // Lookups; objects are borrowed (the caches keep them), null when none.
    // The live object, else the stored row's, else the deleted one (cached
    // or read from the tombstone).
    CRDTObject* objectWithUUID(const ZFoundation::UUID& uuid, ZDatabase::Entity* entity);
    // The same for an edge entity, by the UUIDs of source and target.
    CRDTObject* objectWithEdgeEnds(const ForeignUUID& foreignUUID, ZDatabase::Entity* entity);
    // The deleted object a tombstone stands for, made and cached on first request.
    CRDTObject* tombstoneWithUUID(const ZFoundation::UUID& uuid, ZDatabase::Entity* entity);
    CRDTObject* tombstoneWithForeignUUID(const ForeignUUID& foreignUUID, ZDatabase::Entity* entity);
    // The caches alone, without SQL.
    CRDTObject* liveObjectWithUUID(const ZFoundation::UUID& uuid, ZDatabase::Entity* entity) const;
    CRDTObject* liveObjectWithForeignUUID(const ForeignUUID& foreignUUID, ZDatabase::Entity* entity) const;
    CRDTObject* deletedObjectWithUUID(const ZFoundation::UUID& uuid, ZDatabase::Entity* entity) const;
    CRDTObject* deletedObjectWithForeignUUID(const ForeignUUID& foreignUUID, ZDatabase::Entity* entity) const;
    void enterDeletedObject(CRDTObject* object) { _caches.enterDeleted(object); }
    void removeDeletedObject(CRDTObject* object) { _caches.removeDeleted(object); }

    // The "uuid" of a tombstone row; the identity UUIDs of a link entity's one.
    static ZFoundation::UUID uuidOfTombstoneRow(const ZDatabase::QueryResult* row);
    static ForeignUUID foreignUUIDOfTombstoneRow(const ZDatabase::QueryResult* row, ZDatabase::Entity* entity);

    // A new, registered link object joining the two objects (identity
    // order); its foreignUUID holds their UUIDs. Null for a bad entity.
    using ZDatabase::Database::createLinkObject;
    CRDTObject* createLinkObject(ZDatabase::Entity* entity, CRDTObject* first, CRDTObject* second);

    // The change message (CRDTChangeMessage.cpp). Every synced object whose
    // row or tombstone is newer than `since`, ascending by timestamp (a new
    // Array); the message of those objects as compact JSON (a new String),
    // `newest` raised to the largest timestamp among them.
    ZFoundation::Array* changedObjectsSince(int64_t since);
    ZFoundation::String* changesJSONSince(int64_t since, int64_t& newest);
    // Both hold the same synced rows: equal entities, and for every row one
    // of the same identity with equal columns and references (by the UUID
    // of the related row). Tombstones are not compared.
    bool hasSameContentAs(CRDTDatabase* other);

    // Merges a received change message, last writer wins, in one commit
    // (CRDTDatabaseMerge.cpp). False, with nothing changed by the message,
    // when it is refused (see CRDTMergeEntry.h), when local changes pending
    // before it cannot be committed, or when its commit fails; the caller
    // must then not take the server's timestamp as confirmed. Once the
    // commit's first pass has saved the merge, it stands: what a later pass
    // fails to save stays pending. Should the merge still be taken back after
    // that, the caches are dropped (dropAllCaches) so that objects, graphs
    // and containers read the file again.
    bool mergeJSON(const ZFoundation::String* text);

    // Steps of the merge. A new registered object of a plain entity under
    // the received UUID, or a new link object between two live objects;
    // it holds the defaults of its NOT NULL columns only. Borrowed.
    CRDTObject* createObjectWithUUID(CRDT* entity, const ZFoundation::UUID& uuid);
    CRDTObject* createLinkWithEnds(CRDT* entity, const ForeignUUID& ends);
    // For a link: both objects its ends name exist and are live. Else true.
    bool canResurrect(CRDTObject* object);
    // A deleted object becomes new again (the commit inserts it under its
    // old identity) and registered. False for a link whose ends are not live.
    bool resurrectObject(CRDTObject* object);
    // The object and identity the link's ends name, live, or null.
    CRDTObject* liveEnd(CRDT* entity, const ForeignUUID& ends, size_t index);
    // Deletes the object and writes its tombstone with `timestamp` now;
    // false when the tombstone could not be written.
    bool deleteWithTimestamp(CRDTObject* object, int64_t timestamp);
    // A trigger stamps a local UPDATE after the object was saved, and a
    // foreign key's action changes rows behind their objects: a clean
    // object whose row carries another timestamp is read again.
    void catchUpWithRow(CRDTObject* object, int64_t rowTimestamp);
    // The same, reading the row's timestamp.
    void catchUpWithRow(CRDTObject* object);
    // A deleted object takes the time of its stored tombstone, if any: the
    // cache may hold an earlier deletion of the same identity.
    void catchUpWithTombstone(CRDTObject* object);
    // Writes the object's timestamp to its row (a clean object that a
    // merge stamped without changing a value).
    bool storeTimestamp(CRDTObject* object);
    // Writes the tombstone of an identity known nowhere here.
    bool insertTombstone(CRDT* entity, const ZFoundation::UUID* uuid, const ForeignUUID* ends, int64_t timestamp);

    // Overridden steps of the object database.
    ZDatabase::Model* makeModel(const ZFoundation::String* descriptionPath) override;
    bool upgradeModel() override;
    void createMissingTables() override;
    // Replaces an update-timestamp trigger that tracks other columns than the model's.
    void refreshTimestampTriggers();
    void didCreateTable(ZDatabase::Entity* entity) override;
    void didOpen() override;
    void registerObject(ZDatabase::DBObject* object, bool notify) override;
    void unregisterObject(ZDatabase::DBObject* object, bool notify) override;
    ZDatabase::DBObject* newInstance(ZDatabase::Entity* entity, bool isNew) override;
    void setForeignIDComponent(ZDatabase::DBObject* link, ZDatabase::DBObject* related, size_t index,
                               size_t count) override;
    // A local edit of an object whose references wait for their objects
    // keeps them waiting under the edit's timestamp (CRDTDatabaseSave.cpp).
    bool saveObject(ZDatabase::DBObject* object) override;
    // The row's `_timestamp` may come from the update trigger.
    void didReloadRow(ZDatabase::DBObject* object, ZDatabase::QueryResult* row) override;
    void markObjectDeleted(ZDatabase::DBObject* object) override;
    void didReplaceCachedObject(ZDatabase::DBObject* previous) override;
    void willForgetAllObjects() override;

protected:
    ~CRDTDatabase() override;

private:
    static void assertMainThread();
    // The largest timestamp of every table and tombstone table, up to `limit`.
    int64_t largestStoredTimestamp(int64_t limit);
    void readClientUUID();
    // The tombstone row of a plain object, or of a link object by its
    // identity UUIDs; null when there is none.
    ZDatabase::QueryResult* tombstoneRow(ZDatabase::Entity* entity, const ZFoundation::UUID* uuid,
                                         const ForeignUUID* foreignUUID);
    // A deleted object made from a tombstone row (holding "timestamp") with
    // the given identity, entered in the cache; borrowed.
    CRDTObject* makeTombstoneObject(ZDatabase::Entity* entity, const ZDatabase::QueryResult* row,
                                    const ZFoundation::UUID* uuid, const ForeignUUID* foreignUUID);
    // A row or tombstone changed after a point of the sync clock: the
    // object, and for a row what was read beside it (its `_timestamp` and
    // the UUIDs its references store).
    struct ChangedRow {
        ZFoundation::ObjPtr<CRDTObject> object;
        ZFoundation::ObjPtr<ZFoundation::Dictionary> stored;
    };
    void collectChangesSince(int64_t since, std::vector<ChangedRow>& changes);
    static void sortByTimestamp(std::vector<ChangedRow>& changes);
    // Appends the deleted objects of the entity's tombstones newer than `since`.
    void collectTombstonesSince(CRDT* entity, int64_t since, std::vector<ZFoundation::ObjPtr<CRDTObject>>& objects);

    ZFoundation::UUID _clientUUID = ZFoundation::UUID::nullUUID();
    bool _receivedObjects = false;
    bool _syncInProgress = false;
    // Set when a statement of a new table's synced layout failed.
    bool _layoutFailed = false;
    WaitingTable _waitingTable = WaitingTable::Unknown;
    std::unique_ptr<ZFoundation::Notification> _syncStateNotification;
    CRDTObjectCaches _caches;
};

} // namespace ZCRDT
