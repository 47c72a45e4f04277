#pragma once
// One row of one entity held in memory: its identity (row id, or the
// ForeignID of a link row), its column values by column name, its foreign
// keys as ids and as the objects they name, a state telling what the next
// commit has to do with the row, and the record of what changed since the
// last save. The database creates, caches, saves and reloads these objects;
// the entity's class name decides which subclass it makes.

#include "Database/DBStatement.h"
#include "Database/RowObject.h"
#include "Database/RowSlots.h"
#include "Database/RowStatement.h"
#include "Database/StripedMutex.h"
#include "Foundation/ForeignID.h"
#include "Foundation/IUniversalDataStorage.h"
#include "Foundation/Map.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ZDatabase {

class Database;
class Entity;
class QueryResult;
class Relationship;

using ZFoundation::ForeignID;

class DBObject : public ZFoundation::Object, public ZFoundation::IUniversalDataStorage, public IRowObject {
    ZF_CLASS(DBObject)
public:
    enum State : int32_t { New = 0, Clean = 1, Modified = 2, DeletionPending = 3, Deleted = 4 };
    // Relationships whose related object had no row yet when a statement was
    // built: the statement wrote NULL, and the commit sets them afterwards.
    using DeferredReferences = std::vector<Relationship*>;

    // Takes the room for its slots that the allocation kept (see reserveSlotRoom).
    DBObject();
    // Stores entity and database; a new object gets the defaults of its
    // NOT NULL columns (nothing recorded as changed). State stays New.
    DBObject* init(Entity* entity, Database* database, bool isNew);

    // Shared keys: "id" (the row id), "rowid" (the column that queries
    // deliver the SQLite rowid in) and "external_id".
    static ZFoundation::String* idKey();
    static ZFoundation::String* rowidKey();
    static ZFoundation::String* externalIDKey();

    Database* database() const { return _database; }
    Entity* entity() const { return _entity; }
    // Negative while new, the table's id once inserted, 0 once unregistered.
    int64_t rowid() const override { return _rowid.load(std::memory_order_relaxed); }
    // The row id statements bind: the final one as soon as the running
    // commit pass has inserted the row, else rowid().
    int64_t boundRowid() const { return _insertedRowid ? _insertedRowid : rowid(); }
    // The identity of a link row: (2, first component's id, second's).
    virtual ForeignID foreignID() const { return storedForeignID(); }
    int32_t state() const { return _state; }
    // New, modified or pending deletion: the next commit writes the row.
    bool isPending() const { return _state == New || _state == Modified || _state == DeletionPending; }
    bool isLinkObject() const;

    // Same entity and database, and the same row id (or ForeignID for a link
    // entity); an object that has no row identity equals only itself.
    bool isEqual(const ZFoundation::Object* other) const override;

    // Called once after a new object was made and registered; subclasses fill defaults.
    virtual void didCreate() {}

    // Typed storage by column name. "id" reads the row id and cannot be set;
    // keys that are not columns of the entity are ignored. Setting a different
    // value on a clean or modified object makes it modified and records the column.
    // A merge may replace a value at any time: readers on other threads use
    // retainedObjectForKey or the typed getters, which read under the lock.
    bool hasValue(ZFoundation::Object* key) const override;
    ZFoundation::Object* objectForKey(ZFoundation::Object* key) const override;
    ZFoundation::ObjPtr<ZFoundation::Object> retainedObjectForKey(ZFoundation::Object* key) const override;
    void setObject(ZFoundation::Object* key, ZFoundation::Object* value) override;
    ZFoundation::String* stringForKey(ZFoundation::Object* key) const override;
    bool boolForKey(ZFoundation::Object* key) const override;
    void setBool(ZFoundation::Object* key, bool value) override;
    int32_t intForKey(ZFoundation::Object* key) const override;
    void setInt(ZFoundation::Object* key, int32_t value) override;
    int64_t longLongForKey(ZFoundation::Object* key) const override;
    void setLongLong(ZFoundation::Object* key, int64_t value) override;
    std::pair<bool, double> doubleForKey(ZFoundation::Object* key) const override;
    void setDouble(ZFoundation::Object* key, double value) override;
    // The value in one of the entity's column slots (Entity::columnSlots),
    // read under the lock (borrowed); null for no slot: what objectForKey
    // gives for the slot's column, without finding its slot every time.
    ZFoundation::Object* objectInColumnSlot(int slot) const;

    // Extra columns a subclass writes with every INSERT and UPDATE.
    virtual void addSaveBindings(DBStatement::BindingsByColumn& bindings) const {}
    // Column 0 as the row id, or the two component columns as the ForeignID.
    virtual void readIdentity(const QueryResult* result);

    // The object the foreign key names (borrowed), loaded through the
    // database when only its id is known; null when there is none.
    DBObject* relatedObject(const Relationship* relationship);
    // Sets or clears the foreign key; a clean object becomes modified and the
    // relationship is recorded (in every state).
    void setRelatedObject(DBObject* other, const Relationship* relationship);
    // The stored foreign-key id, 0 when none.
    int64_t foreignKeyID(const Relationship* relationship) const;
    // Stores the id alone: no object, no state change, nothing recorded.
    void setForeignKeyID(int64_t id, const Relationship* relationship);
    // Rebuilds the stored ids from the held objects (after a commit); an id
    // read with the row and not loaded yet stays.
    void refreshForeignKeyIDs();

    // Ends the change record of a save or reload; with keepAsCommitted the
    // changes become the last commit's, readable during did-commit.
    void finishChanges(bool keepAsCommitted);
    // Drops the last commit's change records.
    void dropCommittedChanges();
    // Reads every column and foreign key of the current row; a held object
    // the row no longer names is let go. With tracking, relationships whose
    // held object changed join the committed changes.
    void readRow(const QueryResult* result, bool trackRelationshipChanges);

    // Borrowed, may be null.
    ZFoundation::Set* changedColumns() const;
    ZFoundation::Set* changedRelationships() const;
    ZFoundation::Set* committedChangedColumns() const
    {
        return _extras ? _extras->changes.committedColumns.get() : nullptr;
    }
    ZFoundation::Set* committedChangedRelationships() const
    {
        return _extras ? _extras->changes.committedRelationships.get() : nullptr;
    }
    bool hasChanges() const;

    // Row persistence (DBObjectSQL.cpp). Names are checked and quoted, every
    // value is bound. A statement whose names are not plain identifiers, or
    // an UPDATE with nothing to set, has no text.
    // By state: New the INSERT, Modified the UPDATE, DeletionPending the
    // DELETE; otherwise empty. References to objects that have no row yet
    // are written as NULL and listed in `deferred` when it is given.
    DBStatement saveStatement(DeferredReferences* deferred = nullptr);
    // The same statement as its shape and values (see RowStatement); kind
    // None when there is nothing to write.
    void makeSaveStatement(RowStatement& statement, DeferredReferences* deferred = nullptr);
    DBStatement insertStatement(DeferredReferences* deferred = nullptr);
    DBStatement updateStatement(DeferredReferences* deferred = nullptr);
    DBStatement deleteStatement();
    // A new String "`a` = ? AND `b` = ?" over the identity components, their
    // ids appended to `bindings`; null when a name is not an identifier.
    ZFoundation::String* externalIDCondition(DBStatement::Bindings& bindings);
    // The SELECT of this object's row, "rowid" first.
    DBStatement reloadSQL();
    // Enters (removes) each distinct word of the text, lower-cased, in the
    // "_search_index" table under this object's table and row id. False when
    // a statement failed.
    bool addToSearchIndex(const ZFoundation::String* text);
    bool removeFromSearchIndex(const ZFoundation::String* text);

    // Public so that class objects can make instances; release, never delete.
    ~DBObject() override;

    // The next row object made on this thread gets room for that many values
    // and references in its own allocation, its slots starting there, until
    // clearSlotRoom. Objects made otherwise allocate their slots on first write.
    static void reserveSlotRoom(size_t values, size_t references);
    static void clearSlotRoom();
    // Inside a BatchArena scope, row objects are made in its slabs.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

protected:
    friend class Database;
    friend class RowidIndex;

    void setDatabase(Database* database) { _database = database; }
    void setRowid(int64_t rowid);
    void setForeignID(const ForeignID& foreignID);
    void setForeignIDComponent(size_t index, int64_t id, uint32_t count);
    // Entering or leaving a pending state tells the database, which keeps its
    // registered pending objects together.
    void setState(int32_t state);
    // Registered in its database's caches (set by the database).
    bool isRegistered() const { return _registered; }
    void setRegistered(bool registered) { _registered = registered; }
    // When its cache entry was made: entries of one bucket iterate by age.
    uint64_t cacheAge() const { return (static_cast<uint64_t>(_cacheAgeHigh) << 32) | _cacheAgeLow; }
    void setCacheAge(uint64_t age)
    {
        _cacheAgeLow = static_cast<uint32_t>(age);
        _cacheAgeHigh = static_cast<uint16_t>(age >> 32);
    }
    // The SQLite rowid the database indexes the row under (the row id for
    // ordinary entities), 0 when not indexed.
    int64_t indexRowid() const { return _indexRowid; }
    void setIndexRowid(int64_t rowid) { _indexRowid = rowid; }
    void setInsertedRowid(int64_t rowid) { _insertedRowid = rowid; }
    // Records the relationship as changed and makes a clean object modified.
    void markRelationshipChanged(const Relationship* relationship);
    // Drops the held related objects (ids stay): the database is going away.
    void dropRelatedObjects();
    // Destroys the object and gives its memory back to the heap or its slab.
    void free() override;

private:
    using Reference = RowSlots::Reference;
    // A column that is no relationship column of the entity.
    struct ExtraReference {
        ZFoundation::ObjPtr<const ZFoundation::String> column;
        Reference reference;
    };
    // The value of the named column (borrowed), null when none; callers lock.
    ZFoundation::Object* valueForColumn(const ZFoundation::String* name) const;
    // The value of the key, "id" included (borrowed); callers lock.
    ZFoundation::Object* lockedValueForKey(ZFoundation::Object* key) const;
    // The key's Value read by `read` under the lock, `absent` when there is none.
    template <typename T, typename Read>
    T readValue(ZFoundation::Object* key, T absent, Read read) const;
    void setSlotValue(int slot, ZFoundation::Object* value);
    // Stores a column's value as the row's own: no change is recorded and
    // the state stays (a derived value the database writes itself). False
    // when the slot held an equal value already.
    bool storeValue(int slot, ZFoundation::Object* value);
    // Adds the column to the last commit's changed columns; `shared` (which
    // holds just that column) is taken as it is when there are none.
    void addCommittedColumn(const ZFoundation::String* column, ZFoundation::Set* shared);
    // Stores a column's value in its slot, recording a change; callers lock.
    void assignColumn(int slot, ZFoundation::Object* value);
    // The column's slot, NameSlots::kNone when the key names no column.
    int columnSlot(ZFoundation::Object* key) const;
    // The reference of a column, null when nothing was stored; callers lock.
    Reference* findReference(const ZFoundation::String* column) const;
    Reference& makeReference(const ZFoundation::String* column);
    void holdObject(Reference& reference, DBObject* object);
    // The held object of the relationship's column (borrowed), null when none.
    DBObject* heldObject(const Relationship* relationship) const;
    struct Held {
        const ZFoundation::String* column;
        Reference* reference;
    };
    // References holding an object, in the order a map of them by column
    // iterated: buckets of the names' hashes ascending, newest first.
    std::vector<Held> heldReferences() const;
    ZFoundation::Set* makeSet(uint64_t capacity) const;
    struct Changes {
        ZFoundation::ObjPtr<ZFoundation::Set> columns;
        ZFoundation::ObjPtr<ZFoundation::Set> relationships;
        ZFoundation::ObjPtr<ZFoundation::Set> committedColumns;
        ZFoundation::ObjPtr<ZFoundation::Set> committedRelationships;
    };
    // What few rows have: change records (made when something changes) and
    // references of columns that are no relationship column; dropped when
    // neither is left.
    struct Extras {
        Changes changes;
        std::vector<ExtraReference> references;
    };
    Changes& changes();
    Extras& extras();
    // Frees the extras once nothing is left in them.
    void trimChanges();
    // Records a column (or relationship) slot in the small change log; false
    // when the log cannot hold it and the Sets in the extras take over.
    bool logChange(bool relationship, int slot);
    // Moves the log into the change Sets, made and filled as if each entry
    // had been added to them when logged; callers lock.
    void spillChangeLog() const;
    ForeignID storedForeignID() const;
    const ZFoundation::String* columnNameForKey(ZFoundation::Object* key) const;
    // The value of a relationship for a save statement (see saveStatement).
    RowStatement::Item relationshipValue(const Relationship* relationship, bool loadHeld, DeferredReferences* deferred);
    void makeInsertStatement(RowStatement& statement, DeferredReferences* deferred);
    void makeUpdateStatement(RowStatement& statement, DeferredReferences* deferred);
    // Adds the WHERE condition naming this object's row: its id, or the
    // identity components of a link row; false when a name is not an identifier.
    bool addRowCondition(RowStatement& statement);
    // The identity components' columns and the ids naming this link row.
    bool identityCondition(std::vector<std::pair<const ZFoundation::String*, int64_t>>& components);
    // A DELETE or SELECT of this object's row.
    DBStatement rowStatement(RowStatement::Kind kind);
    // The table name when it is a plain identifier, else null.
    const ZFoundation::String* checkedTableName() const;

    // Guards the values, references and change records (other threads read them).
    [[no_unique_address]] mutable StripedMutex _mutex;
    Database* _database = nullptr;
    Entity* _entity = nullptr;
    // Atomic: other threads may read the ids of objects a snapshot holds
    // while a commit renumbers new rows.
    std::atomic<int64_t> _rowid{0};
    // The ForeignID: its ids here, its count below (kept apart so that no
    // padding sits between them).
    int64_t _foreignIDs[2] = {0, 0};
    int64_t _indexRowid = 0;
    int64_t _insertedRowid = 0;
    mutable ZFoundation::ObjPtr<ZFoundation::Value> _idValue;
    // Values by the entity's column slots (null when the column has none) and
    // foreign keys by its relationship slots (relationships sharing a column share one).
    mutable RowSlots _slots;
    std::unique_ptr<Extras> _extras;
    uint8_t _foreignIDCount = 0;
    // Up to three changed columns or relationships, in the order recorded, so
    // that most rows need no Set (and nothing to free) for them: per byte the
    // relationship bit and the slot + 1, 0 when free. Empty once the Sets hold
    // the record.
    static constexpr uint8_t kLoggedRelationship = 0x80;
    mutable uint8_t _changeLog[3] = {0, 0, 0};
    // The object's place in its database's pending list (PendingObjects).
    static constexpr uint32_t kNotPending = UINT32_MAX;
    uint32_t _pendingPlace = kNotPending;
    friend class PendingObjects;
    // The cache age in 48 bits: more entries than a process can make.
    uint32_t _cacheAgeLow = 0;
    uint16_t _cacheAgeHigh = 0;
    int8_t _state = New;
    bool _registered : 1 = false;
    // Made in a BatchArena slab, which takes its memory back.
    bool _inBatch : 1 = false;
};

// Reads the given columns of the current row into any storage, by column
// type; NULL and missing columns set null, blob columns are skipped.
void readColumnValues(ZFoundation::IUniversalDataStorage* storage, const QueryResult* result,
                      const ZFoundation::Set* columns);

} // namespace ZDatabase
