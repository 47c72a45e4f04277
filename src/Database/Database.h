#pragma once
// The object store: one SQLite connection to one database file and the
// schema read from a model description. Opening makes the `_info` table and
// every missing table; every other part of the model runs its SQL through
// the statement operations here, on the caller's thread.

#include "Database/DBStatement.h"
#include "Foundation/Map.h"
#include "Foundation/Notification.h"
#include "Foundation/String.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {
class FileWatch;
}

namespace ZDatabase {

class Entity;
class Model;
class QueryResult;

class Database : public ZFoundation::Object {
    ZF_CLASS(Database)
public:
    using ModelsByVersion = ZFoundation::MapFixedToTObject<int32_t, Model>;
    using FileHandler = std::function<void(Database*)>;

    // One row change seen by the update hook: SQLite's operation
    // (SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE), the entity and the rowid.
    struct RowChange {
        int operation;
        Entity* entity;
        int64_t rowid;
    };

    Database();

    // Reads the model, copies the earlier models by version (may be null)
    // and opens the file. Returns this database, opened or not (isOpen).
    Database* init(ZFoundation::String* path, const ZFoundation::String* modelDescription,
                   const ModelsByVersion* modelsByVersion = nullptr);
    Database* init(const char* path, const char* modelDescription, const ModelsByVersion* modelsByVersion = nullptr);
    // Opens `path`: folder and file made private when missing, `_info`,
    // upgrade, missing tables and indexes, foreign keys, the update hook.
    bool open();
    bool isOpen() const { return _connection != nullptr; }

    ZFoundation::String* path() const { return _path.get(); }
    Model* model() const { return _model.get(); }
    const ModelsByVersion& modelsByVersion() const { return _modelsByVersion; }
    sqlite3* connection() const { return _connection; }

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
    // Column 0 of the first row; 0 when there is none or the statement fails.
    int32_t intForQuery(const ZFoundation::String* sql);
    int32_t intForQuery(const char* format, ...);
    int32_t intForQueryV(const char* format, va_list args);
    int64_t longLongForQuery(const ZFoundation::String* sql);
    int64_t longLongForQuery(const char* format, ...);
    int64_t longLongForQueryV(const char* format, va_list args);
    double doubleForQuery(const ZFoundation::String* sql);
    double doubleForQuery(const char* format, ...);
    double doubleForQueryV(const char* format, va_list args);

    bool tableExists(const ZFoundation::String* name);
    bool tableExistsForEntity(const Entity* entity);
    // Creates the entity's table and indexes when the table is missing;
    // true when the table exists afterwards.
    bool createTableIfMissing(Entity* entity);

    // Replaces the file by a new empty one with every table, keeping this
    // object usable; posts will-reset before and did-reset after. False when
    // the old connection could not be closed (the file is then left alone)
    // or the new file could not be opened.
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

    // The row changes the update hook saw since the last call.
    std::vector<RowChange> takeRowChanges();

    // Overridable steps of opening and table creation.
    virtual void didOpen() {}
    // A new model read from the description, or null.
    virtual Model* makeModel(const ZFoundation::String* descriptionPath);
    virtual void createMissingTables();
    virtual void didCreateTable(Entity* entity) {}
    virtual void upgradeModel() {}

protected:
    ~Database() override;
    void free() override;

private:
    friend class QueryResult;
    enum NotificationKind { Close, WillCommit, DidCommit, WillReset, DidReset, NotificationKindCount };
    ZFoundation::Notification* notification(NotificationKind kind);
    void post(NotificationKind kind);

    static void updateHook(void* context, int operation, const char* database, const char* table, long long rowid);

    QueryResult* wrapStatement(sqlite3_stmt* statement);
    sqlite3_stmt* prepareStatement(const ZFoundation::String* sql);
    void forgetResult(QueryResult* result) { _liveResults.erase(result); }
    bool ensureInfoTable();
    bool hasTables();
    // Finalizes every statement and closes the connection; false when SQLite refuses.
    bool closeConnection();

    ZFoundation::ObjPtr<ZFoundation::String> _path;
    sqlite3* _connection = nullptr;
    std::unique_ptr<Platform::FileWatch> _fileWatch;
    ZFoundation::ObjPtr<Model> _model;
    ModelsByVersion _modelsByVersion;
    // Results whose statements are still prepared on the connection.
    std::unordered_set<QueryResult*> _liveResults;
    std::vector<RowChange> _rowChanges;
    std::unique_ptr<ZFoundation::Notification> _notifications[NotificationKindCount];
};

} // namespace ZDatabase
