#pragma once
// The object store: one SQLite connection to one database file and the
// schema read from a model description. Opening makes the `_info` table and
// every missing table; every other part of the model runs its SQL through
// the statement operations here, on the caller's thread.

#include "Database/DBStatement.h"
#include "Database/DerivedValueWrites.h"
#include "Database/PendingObjects.h"
#include "Database/RowStatement.h"
#include "Database/StatementCache.h"
#include "Database/DatabaseError.h"
#include "Foundation/ForeignID.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"
#include "Foundation/Notification.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {
class FileWatch;
}

namespace ZFoundation {
class Array;
class Container;
class Set;
} // namespace ZFoundation

namespace ZDatabase {

class CommitPass;
class DBObject;
class DBObjectCache;
class Entity;
class MigrationScheme;
class Model;
class QueryResult;

class Database : public ZFoundation::Object {
    ZF_CLASS(Database)
public:
    using ModelsByVersion = ZFoundation::MapFixedToTObject<int32_t, Model>;
    // Migration descriptions by the model version they lead to.
    using MigrationSchemes = ZFoundation::MapFixedToTObject<int32_t, MigrationScheme>;
    using FileHandler = std::function<void(Database*)>;

    // One row change seen by the update hook: SQLite's operation
    // (SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE), the entity and the rowid.
    struct RowChange {
        int operation;
        Entity* entity;
        int64_t rowid;
        // The insert or delete of a commit pass's own object (its change set holds it).
        bool ownStatement = false;
    };

    Database();

    // Reads the model, copies the earlier models and the migration schemes
    // by version (either may be null) and opens the file. Returns this
    // database, opened or not (isOpen).
    Database* init(ZFoundation::String* path, const ZFoundation::String* modelDescription,
                   const ModelsByVersion* modelsByVersion = nullptr,
                   const MigrationSchemes* migrationSchemes = nullptr);
    Database* init(const char* path, const char* modelDescription, const ModelsByVersion* modelsByVersion = nullptr,
                   const MigrationSchemes* migrationSchemes = nullptr);
    // Opens `path`: folder and file made private when missing, the SQL
    // functions, the checks below, upgrade, `_info`, missing tables and
    // indexes, foreign keys, the update hook. Nothing is written before the
    // file has passed `PRAGMA quick_check` and its model version is known
    // to be at most the model's. False, with the connection closed and the
    // reason in lastError(), when the file is no database, damaged, newer,
    // cannot be upgraded, or a table cannot be made. A file or folder that
    // cannot be written opens read-only (isReadOnly, lastError tells why)
    // when it needs no upgrade and no table; otherwise the open fails.
    bool open();
    bool isOpen() const { return _connection != nullptr; }
    bool isReadOnly() const { return _readOnly; }

    // The last failure of any operation, kept until the next failure or
    // clearLastError(). Each failure is printed once when it happens.
    const DatabaseError& lastError() const { return _lastError; }
    void clearLastError() { _lastError = DatabaseError(); }
    // Records (and prints) a failure that is not SQLite's; the SQL, when
    // given, goes to standard error with its literals hidden.
    void noteFailure(FailureReason reason, const std::string& message, const char* sql = nullptr);
    // Records (and prints) the connection's current SQLite error, with the
    // statement's SQL (literals hidden) on standard error.
    void noteSQLiteFailure(const char* sql);
    // The "model_version" of `_info` as strict decimal digits; 0 when the
    // row is missing or the file has tables but no `_info`, the model's
    // version for a file without tables. False (with the reason recorded)
    // when it cannot be read or is not a number in the 64-bit range.
    bool storedModelVersion(int64_t& version);

    ZFoundation::String* path() const { return _path.get(); }
    Model* model() const { return _model.get(); }
    const ModelsByVersion& modelsByVersion() const { return _modelsByVersion; }
    const MigrationSchemes& migrationSchemes() const { return _migrationSchemes; }
    sqlite3* connection() const { return _connection; }
    // A prepared statement of this text, idle on the connection or prepared
    // now (a failure recorded and printed; null). The caller owns it until it
    // hands it back to recycleStatement, which resets it and clears its
    // bindings; idle statements are finalized before the connection closes.
    sqlite3_stmt* prepareStatement(const ZFoundation::String* sql);
    void recycleStatement(sqlite3_stmt* statement) { _statements.give(statement); }

    // Statements. Objects returned are new references the caller owns; a
    // statement that fails to prepare prints "ERROR: " and SQLite's message
    // and answers null (false, 0). Values from outside are bound through
    // `execute`; the format operations compose text and escape nothing.
    QueryResult* prepare(const ZFoundation::String* sql);
    QueryResult* execute(const DBStatement& statement);
    using BindCallback = void (*)(sqlite3_stmt* statement, void* context);
    QueryResult* prepareWithCallback(const ZFoundation::String* sql, BindCallback callback, void* context);
    QueryResult* queryFormat(const char* format, ...);
    QueryResult* queryFormatV(const char* format, va_list args);
    // True only when the statement ran to its end (SQLITE_DONE) with its one step.
    bool executeSQL(const ZFoundation::String* sql);
    bool executeFormat(const char* format, ...);
    bool executeFormatV(const char* format, va_list args);
    // Column 0 of the first row; 0 when there is none or the statement fails
    // (the failure is in lastError()).
    int32_t intForQuery(const ZFoundation::String* sql);
    int32_t intForQuery(const char* format, ...);
    int32_t intForQueryV(const char* format, va_list args);
    int64_t longLongForQuery(const ZFoundation::String* sql);
    int64_t longLongForQuery(const char* format, ...);
    int64_t longLongForQueryV(const char* format, va_list args);
    double doubleForQuery(const ZFoundation::String* sql);
    double doubleForQuery(const char* format, ...);
    double doubleForQueryV(const char* format, va_list args);
    // The same, telling a failure from a zero: false when the statement
    // failed; `value` 0 when it gave no row.
    bool checkedLongLongForQuery(int64_t& value, const char* format, ...);

    bool tableExists(const ZFoundation::String* name);
    bool tableExistsForEntity(const Entity* entity);
    // Creates the entity's table and indexes when the table is missing;
    // true when the table exists afterwards.
    bool createTableIfMissing(Entity* entity);
    // Makes the entity's indexes on its existing table; false on the first failure.
    bool createIndexes(Entity* entity);

    // Containers by key, consulted by the SQL function
    // __containsObjectWithUIDInRegisteredContainerForKey. Registering under
    // an equal key replaces the container; the lookup never creates.
    void registerContainer(ZFoundation::String* key, ZFoundation::Container* container);
    // Borrowed, or null.
    ZFoundation::Container* containerForKey(const ZFoundation::String* key) const;
    void unregisterContainer(const ZFoundation::String* key);

    // Replaces the file by a new empty one with every table, keeping this
    // object usable; posts will-reset before and did-reset after, also when
    // it fails. False, with a message saying what failed, when the old
    // connection could not be closed (the file is then left alone), the old
    // file could not be removed (it is opened again as it is) or the new
    // file could not be opened.
    bool deleteAllData();

    // Calls `handler` on the main run loop whenever the file is written,
    // until this database is freed. A second call replaces the first.
    bool watchDatabaseFile(FileHandler handler);

    // Made on first request; the database posts only those that were made.
    // Close is posted when the database is freed, before its connection closes.
    ZFoundation::Notification* closeNotification() { return notification(Close); }
    ZFoundation::Notification* willCommitNotification() { return notification(WillCommit); }
    ZFoundation::Notification* didCommitNotification() { return notification(DidCommit); }
    ZFoundation::Notification* willResetNotification() { return notification(WillReset); }
    ZFoundation::Notification* didResetNotification() { return notification(DidReset); }

    // The row changes the update hook saw and the database has not yet acted
    // on. The database takes them itself after every statement it steps.
    std::vector<RowChange> takeRowChanges();

    // Row objects (DatabaseObjects.cpp): one object per row, cached by row id,
    // or by ForeignID for a link entity; new objects carry temporary ids -1,
    // -2, ... until their commit. Objects returned are borrowed unless said.
    using ObjectCallback = void (*)(DBObject* object, void* context);
    using ObjectTable = ZFoundation::HashTableTObject<DBObject>;
    using EntityTable = ZFoundation::HashTableTObject<Entity>;
    using RowidRemap = ZFoundation::MapFixedToFixed<int64_t, int64_t>;
    // Enters the object in its cache; with notify, calls the registered callback.
    virtual void registerObject(DBObject* object, bool notify);
    // Removes the object from the caches and clears its identity; with
    // notify, calls the unregistered callback.
    virtual void unregisterObject(DBObject* object, bool notify);
    // A new object of the entity's class (DBObject when the class is missing
    // or no row class); the caller owns it.
    virtual DBObject* newInstance(Entity* entity, bool isNew);
    virtual void setForeignIDComponent(DBObject* link, DBObject* related, size_t index, size_t count);
    // `previous` left the caches because another object took its key.
    virtual void didReplaceCachedObject(DBObject* previous) {}
    DBObject* createObject(Entity* entity);
    // The next temporary id (-1, -2, ...), shared by every database, for an
    // object made without createObject that the next commit inserts.
    static int64_t takeTemporaryRowid();
    // A new link object joining the objects, in identity component order.
    DBObject* createLinkObject(Entity* entity, std::initializer_list<DBObject*> related);
    // A new unsaved object with the source's values; the caller owns it.
    DBObject* copyObject(DBObject* source);
    // Cached, or loaded for a positive id; null when there is no such row.
    DBObject* objectWithID(int64_t rowid, Entity* entity);
    // A new object read from the current row, registered and cached.
    DBObject* objectFromRow(QueryResult* row, Entity* entity);
    // A new Array of the objects of the rows the query yields (row id first,
    // aliased "rowid"); with extraValues, one Dictionary of the extra columns
    // per row. Empty when the statement fails, also after some rows (the
    // reason is in lastError()).
    ZFoundation::Array* objectsForQuery(Entity* entity, const ZFoundation::String* sql,
                                        const ZFoundation::Set* extraColumns, ZFoundation::Array* extraValues);
    ZFoundation::Array* objectsForQueryFormat(Entity* entity, const char* format, ...);
    // The same for a statement with bound values; `failed`, when given, tells
    // a failed query from one without rows.
    ZFoundation::Array* objectsForStatement(Entity* entity, const DBStatement& statement,
                                            const ZFoundation::Set* extraColumns, ZFoundation::Array* extraValues,
                                            bool* failed = nullptr);
    void loadAllObjectsOfEntity(Entity* entity);
    // During a commit's delivery: the pass changed rows of the entity that
    // are in none of its change sets (inserted by a trigger, or not cached
    // when updated or deleted). Containers then read the entity again.
    bool hasUntrackedChanges(Entity* entity) const;
    int32_t countOfEntity(Entity* entity);
    bool isEmpty();
    // The cached object or null; never loads.
    DBObject* cachedObject(int64_t rowid, Entity* entity) const;
    // Outside a commit and with no object pending: the cached objects of an
    // entity with row ids (in no order) when they are all its stored rows,
    // with the stored values: as many as the table holds, every one clean.
    // False otherwise (`rows` is then undefined).
    bool cachedObjectsOfEveryRow(Entity* entity, std::vector<DBObject*>& rows);
    DBObject* objectForForeignID(Entity* entity, ZFoundation::ForeignID foreignID) const;
    // A null function removes the callback.
    void setObjectRegisteredCallback(ObjectCallback callback, void* context);
    void setObjectUnregisteredCallback(ObjectCallback callback, void* context);
    // The installed callbacks and their contexts (null when none).
    ObjectCallback objectRegisteredCallback() const { return _objectRegisteredCallback; }
    void* objectRegisteredContext() const { return _objectRegisteredContext; }
    ObjectCallback objectUnregisteredCallback() const { return _objectUnregisteredCallback; }
    void* objectUnregisteredContext() const { return _objectUnregisteredContext; }
    // Forgets every cached object (states kept); posts will-reset, did-reset,
    // will-commit and did-commit.
    void dropAllCaches();

    // Commit and revert (DatabaseCommit.cpp). A commit writes the pending
    // objects in passes, each in one transaction, each object after the new
    // objects it refers to; did-commit observers' changes are saved by a
    // further pass. False when a pass failed (its transaction is rolled back
    // and its objects stay pending), when passes kept finding changes beyond
    // the cap, and when called while a commit or revert is running (changes
    // made by observers are saved by the running commit's next pass).
    bool commit();
    // A commit whose first pass saves its rows a slice at a time, for work
    // that lets the run loop turn between slices. Until the pass has ended
    // it stays open: other commits and reverts are refused, as inside any
    // pass, and so are derived values. Begin answers Saving when rows wait
    // to be saved, Saved when nothing was pending, Failed when a pass is
    // running or the transaction could not start. Each slice saves up to
    // `rows` more: Saving while rows remain, then Written (the pass still
    // open), or Failed (rolled back, all still pending). The end commits the
    // pass as a commit's pass ends (its later passes run at once): Saved, or
    // Failed.
    enum class SliceResult { Saving, Written, Saved, Failed };
    SliceResult beginSlicedCommit();
    SliceResult saveCommitSlice(size_t rows);
    SliceResult endSlicedCommit();
    // Ends an open sliced pass unsaved: the file as before, every object
    // still pending, did-commit posted with empty change sets.
    void abandonSlicedCommit();
    bool slicedCommitIsOpen() const;
    // While held, commit and revert are refused (false), as inside a pass:
    // for work that keeps its pending objects across turns of the run loop
    // until its own sliced commit.
    void setCommitsHeld(bool held) { _commitsHeld = held; }
    bool commitsAreHeld() const { return _commitsHeld; }
    // How many commit passes have saved their objects and announced them
    // since this database was made: an enclosing savepoint that is rolled
    // back afterwards leaves those announcements standing.
    uint64_t savedCommitPasses() const { return _savedCommitPasses; }
    // Some registered object is new, modified or pending deletion, or a
    // derived value waits to be written.
    bool hasPendingObjects() const { return !_pendingObjects.empty() || !_derivedWrites.empty(); }
    // Sets a value the model derives from other rows (a task's layer or
    // group number) on a stored row: the object holds it as stored at once
    // and stays as it is otherwise; the next commit pass writes every such
    // row of one column with one prepared statement after its own rows and
    // announces it as updated, that column changed (DerivedValueWrites).
    // False, with nothing set, for an object that is new, deleted or pending
    // deletion, not this database's, a link, a key naming no column, or
    // while a pass's statements run: set it as any other value then.
    bool setDerivedValue(DBObject* object, ZFoundation::Object* key, ZFoundation::Value* value);
    // Discards every pending change: modified objects are read again, new
    // ones deleted; deletions stay pending. False while a commit or revert runs.
    bool revert();
    bool revertObject(DBObject* object);
    // A new object is deleted at once (Deleted); a stored one waits for the
    // next commit (DeletionPending). Answers the new state.
    int32_t deleteObject(DBObject* object);
    // Runs the object's statement inside the running pass; false when it failed.
    virtual bool saveObject(DBObject* object);
    // Reads the object's row again (clean afterwards); false when the row is gone.
    virtual bool reloadObject(DBObject* object, bool keepChanges);
    // Called by reloadObject once the object is clean, with the row it read,
    // for columns the object keeps apart from its values.
    virtual void didReloadRow(DBObject* object, QueryResult* row) {}
    virtual void markObjectDeleted(DBObject* object);
    // The running pass's changes, readable while its notifications are
    // delivered; null outside a pass or when the entity has none.
    const EntityTable* touchedEntities() const;
    const ObjectTable* insertedObjects(Entity* entity) const;
    const ObjectTable* updatedObjects(Entity* entity) const;
    const ObjectTable* deletedObjects(Entity* entity) const;
    const RowidRemap* entityRowidRemapGet(Entity* entity) const;

    // Overridable steps of opening and table creation.
    virtual void didOpen() {}
    // A new model read from the description, or null.
    virtual Model* makeModel(const ZFoundation::String* descriptionPath);
    virtual void createMissingTables();
    virtual void didCreateTable(Entity* entity) {}
    // Brings a file of an older model version to the current one, after a
    // backup in "Previous/" next to the file, in one transaction with the
    // version update. True when the file is at the current version
    // afterwards; on any failure nothing changes.
    virtual bool upgradeModel();
    // Called before the row-object caches are emptied (reset, dropped
    // caches, free), while every cached object is still alive.
    virtual void willForgetAllObjects() {}

protected:
    ~Database() override;
    void free() override;

private:
    friend class DBObject;
    friend class QueryResult;
    // Tests read the caches and the pending set.
    friend struct DatabaseTestAccess;
    enum NotificationKind { Close, WillCommit, DidCommit, WillReset, DidReset, NotificationKindCount };
    ZFoundation::Notification* notification(NotificationKind kind);
    void post(NotificationKind kind);

    static void updateHook(void* context, int operation, const char* database, const char* table, long long rowid);
    // Acts on the recorded row changes (DatabaseCommit.cpp); called after each
    // step, outside the statements of a commit pass.
    void applyRowChanges();
    void applyRowChange(const RowChange& change);
    void applyRowChangeTo(const RowChange& change, ZFoundation::ObjPtr<DBObject> object);
    // A cached link of the entity whose row is gone although no rowid
    // names it, or null; cached links found with their rows are indexed.
    DBObject* cachedLinkWithoutRow(Entity* entity);
    void markOwnRowChange(size_t first, int operation, Entity* entity, int64_t rowid);
    // A new object with a not-null key that cascades on delete from a row
    // deleted before or by the running pass: it cannot be written.
    bool goesWithDeletedRow(DBObject* object) const;
    // Ends a never saved object: unregistered (with notification), deleted,
    // holding no related object.
    void discardNewObject(DBObject* object);
    // Cache helpers (DatabaseObjects.cpp).
    void forgetAllObjects(bool markDeleted, bool detach);
    void removeFromRowidIndex(DBObject* object);
    // objectsForQuery telling whether the statement failed.
    ZFoundation::Array* readObjects(Entity* entity, const ZFoundation::String* sql, const ZFoundation::Set* extraColumns,
                                    ZFoundation::Array* extraValues, bool* failed);
    // Commit helpers (DatabaseCommit.cpp).
    enum class PassResult { Nothing, Saved, Failed };
    PassResult runCommitPass();
    // A pass's steps: its objects gathered and will-commit posted (false,
    // the pass ended, when there are none), its statements' transaction,
    // their end (rolled back unless `ok`), and its end (did-commit).
    bool openCommitPass();
    bool startSavingStatements();
    bool finishSavingStatements(bool ok);
    PassResult closeCommitPass(bool saved);
    // Keeps _pendingObjects current (DBObject::setState calls it).
    void objectStateDidChange(DBObject* object);
    // Sorts registered objects as the caches iterate them: entity by entity,
    // each entity's objects as a copy of its map iterates. With `groups`,
    // each sorted object's entity place and bucket in its map go there.
    void sortInCacheOrder(std::vector<DBObject*>& objects,
                          std::vector<std::pair<uint32_t, uint64_t>>* groups = nullptr) const;
    // The object takes the cache entry of `previous` (the object under the
    // same key before, or null: a new entry); `previous` leaves the caches.
    void takeCacheEntry(DBObject* object, DBObject* previous);
    // Every pending object, each after the pending objects it refers to
    // (DatabaseSavingOrder.cpp).
    std::vector<ZFoundation::ObjPtr<DBObject>> pendingObjectsInSavingOrder();
    // The first `count` of the objects are the pending ones.
    bool runSavingStatements(const std::vector<ZFoundation::ObjPtr<DBObject>>& objects, size_t count);
    bool runDeferredReferences();
    bool runDerivedWrites();
    void applySavedObjects();
    void remapForeignIDs();
    void remapForeignID(DBObject* link);
    void reloadChangedObjects();
    void reloadKeepingPendingChanges(DBObject* object);
    void revertPending(DBObject* object);
    void endPass();

    QueryResult* wrapStatement(sqlite3_stmt* statement);
    void forgetResult(QueryResult* result) { _liveResults.erase(result); }
    bool enableWriteAheadLog();
    ZFoundation::Array* objectsForResult(Entity* entity, QueryResult* result, const ZFoundation::Set* extraColumns,
                                         ZFoundation::Array* extraValues, bool* failed);
    // Makes `_info` holding `version` when it is missing.
    bool ensureInfoTable(int64_t version);
    // Open steps (DatabaseOpenChecks.cpp): the checks made before anything
    // is written, and the missing tables made together or not at all.
    bool checkFileBeforeWriting();
    // A "NULL value in T.C" finding of the file check with no NULL in T.C.
    bool isFalseNullFinding(const std::string& finding);
    bool createTablesOnOpen();
    bool writeModelVersion(int64_t version);
    // Finalizes every statement and closes the connection; false when SQLite refuses.
    bool closeConnection();

    ZFoundation::ObjPtr<ZFoundation::String> _path;
    sqlite3* _connection = nullptr;
    bool _readOnly = false;
    DatabaseError _lastError;
    std::unique_ptr<Platform::FileWatch> _fileWatch;
    ZFoundation::ObjPtr<Model> _model;
    ModelsByVersion _modelsByVersion;
    MigrationSchemes _migrationSchemes;
    ZFoundation::MapTObjectToTObject<const ZFoundation::String, ZFoundation::Container> _registeredContainers;
    // Results whose statements are still prepared on the connection.
    std::unordered_set<QueryResult*> _liveResults;
    // Idle prepared statements; finalized before the connection closes.
    StatementCache _statements;
    // The texts of the commit's row statements, by shape.
    RowStatementTexts _rowTexts;
    std::vector<RowChange> _rowChanges;
    // Row objects and the running commit or revert pass.
    std::unique_ptr<DBObjectCache> _cache;
    std::unique_ptr<CommitPass> _pass;
    bool _commitsHeld = false;
    uint64_t _savedCommitPasses = 0;
    ZFoundation::ObjPtr<ZFoundation::Set> _reloadSet;
    // The registered objects in a pending state (not retained: the caches
    // hold them), so that a commit never walks the caches to find them.
    PendingObjects _pendingObjects;
    // Derived values set since the last pass took them.
    DerivedValueWrites _derivedWrites;
    // Ages of cache entries (see DBObject::cacheAge).
    uint64_t _lastCacheAge = 0;
    ObjectCallback _objectRegisteredCallback = nullptr;
    void* _objectRegisteredContext = nullptr;
    ObjectCallback _objectUnregisteredCallback = nullptr;
    void* _objectUnregisteredContext = nullptr;
    std::unique_ptr<ZFoundation::Notification> _notifications[NotificationKindCount];
};

} // namespace ZDatabase
