/*
 * Opens one SQLite file for a model, creates what its schema lacks and runs SQL for the rest of
 * the store. Text passes through prepareStatement, which reuses an idle statement or compiles one,
 * and then wrapStatement, which lists the result in _liveResults so that closeConnection can
 * finalize it. SQL is refused while there is no connection, and the latest failure stays in
 * _lastError. SQLite's update hook only collects row changes, which wait in _rowChanges until
 * takeRowChanges hands them out.
 */
#include "Database/Database.h"

#include "Database/CommitPass.h"
#include "Database/DBObjectCache.h"
#include "Database/DatabaseFiles.h"
#include "Database/Entity.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Database/SQLFunctions.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Container.h"
#include "Platform/Core/FileWatch.h"
#include "Platform/Core/RunLoop.h"

#include <sqlite3.h>

#include <cstdio>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(Database)

namespace {
// The SQL with the text of every quoted literal replaced by "?", so that a
// failing statement never prints the user's data.
std::string redactedSQL(const char* sql)
{
    // For a='it''s' the result is a='?': the opening quote adds the mark, and the doubled quote is
    // skipped as one escaped character. An unterminated literal gets its closing quote after the
    // loop.
    std::string out;
    bool inLiteral = false;
    for (const char* p = sql; *p; ++p) {
        if (!inLiteral) {
            out += *p;
            if (*p == '\'') {
                inLiteral = true;
                out += '?';
            }
        } else if (*p == '\'') {
            if (p[1] == '\'')
                ++p;
            else {
                inLiteral = false;
                out += '\'';
            }
        }
    }
    if (inLiteral)
        out += '\'';
    return out;
}

void printError(const char* sql, const char* message)
{
    if (sql)
        std::fprintf(stderr, "%s\n", redactedSQL(sql).c_str());
    std::fprintf(stdout, "ERROR: %s\n", message);
    std::fflush(stdout);
}

// Column 0 of the first row, read by `read`; the result is released. A
// failed step leaves the value 0 and its error recorded by the step.
template <class T>
T scalarForQuery(QueryResult* result, T (QueryResult::*read)(int) const)
{
    if (!result)
        return T{};
    T value = result->step() ? (result->*read)(0) : T{};
    result->release();
    return value;
}

ObjPtr<String> formatted(const char* format, va_list args) { return adopt(String::withFormatV(format, args)); }
} // namespace

Database::Database() : _cache(std::make_unique<DBObjectCache>()) {}

Database::~Database() = default;

// makeModel and the hooks inside open are virtual; calling them from here rather than from the
// constructor lets a subclass's versions run.
Database* Database::init(String* path, const String* modelDescription, const ModelsByVersion* modelsByVersion,
                         const MigrationSchemes* migrationSchemes)
{
    _path = path;
    _model = adopt(makeModel(modelDescription));
    if (modelsByVersion) {
        std::lock_guard lock(modelsByVersion->mutex());
        for (auto& entry : modelsByVersion->entries())
            _modelsByVersion.setValueForKey(entry.key(), entry.value());
    }
    if (migrationSchemes) {
        std::lock_guard lock(migrationSchemes->mutex());
        for (auto& entry : migrationSchemes->entries())
            _migrationSchemes.setValueForKey(entry.key(), entry.value());
    }
    open();
    return this;
}

Database* Database::init(const char* path, const char* modelDescription, const ModelsByVersion* modelsByVersion,
                         const MigrationSchemes* migrationSchemes)
{
    auto pathString = adopt(String::fromUTF8(path ? path : ""));
    auto descriptionString = adopt(String::fromUTF8(modelDescription ? modelDescription : ""));
    return init(pathString.get(), descriptionString.get(), modelsByVersion, migrationSchemes);
}

// Answers a reference the caller must adopt: leak hands it over on success, while on failure the
// local pointer releases the model.
Model* Database::makeModel(const String* descriptionPath)
{
    auto model = adopt(new Model());
    return model->loadFromFile(descriptionPath) ? model.leak() : nullptr;
}

// Goes from file access to connection to schema, stopping at the first stage that fails.
// _connection is set only once SQLite has opened the file; failures after that go through
// closeConnection.
bool Database::open()
{
    if (_connection)
        return true;
    _readOnly = false;
    if (!_path || !_model) {
        noteFailure(FailureReason::Other, _model ? "no path to open" : "no model description");
        return false;
    }
    std::string path = _path->utf8();
    std::string problem;
    FileAccess access = preparePrivateFile(path, problem);
    if (access == FileAccess::Unusable) {
        noteFailure(FailureReason::ReadOnly, problem);
        return false;
    }
    int flags = access == FileAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A file with a write-ahead log is read through the log's index, which
    // a folder that cannot be written cannot hold: with no log left beside
    // the file, the file alone is the database and is read as it stands.
    std::string name = path;
    if (access == FileAccess::ReadOnly && !folderIsWritable(path) && !fileExists(path + "-wal")) {
        name = immutableFileURI(path);
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* connection = nullptr;
    // SQLite usually returns a connection even when opening fails, and it carries the error, so
    // everything is read before the close. Closing a null connection does nothing.
    if (sqlite3_open_v2(name.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        int code = connection ? sqlite3_extended_errcode(connection) : SQLITE_NOMEM;
        int systemErrno = connection ? sqlite3_system_errno(connection) : 0;
        sqlite3_close(connection);
        FailureReason reason = reasonForSQLiteCode(code, systemErrno);
        noteFailure(reason == FailureReason::None ? FailureReason::Other : reason, "cannot open the file: " + message);
        return false;
    }
    _connection = connection;
    // SQLite may fall back to reading only although write access was requested, so the connection
    // itself is asked; 1 means read-only.
    _readOnly = access == FileAccess::ReadOnly || sqlite3_db_readonly(_connection, "main") == 1;
    if (_readOnly && access != FileAccess::ReadOnly)
        problem = "the file cannot be written";
    // Before the first statement, so that opening waits for another
    // process's lock instead of failing at once.
    sqlite3_busy_timeout(_connection, 500);
    registerSQLFunctions(_connection, this);
    // Nothing is written to a file that fails the checks or that the
    // upgrade could not bring up to date. The write-ahead log (readers never
    // block the writer; synchronous FULL syncs it at every commit, so a
    // commit that returned survives a power loss) is set up once the file
    // passed its checks.
    if (!checkFileBeforeWriting() || (!_readOnly && !enableWriteAheadLog()) || !upgradeModel() ||
        !ensureInfoTable(_model->version()) || !createTablesOnOpen()) {
        closeConnection();
        _readOnly = false;
        return false;
    }
    bool ok = executeFormat("PRAGMA foreign_keys = ON;");
    // Statement journals and temporary tables in memory: inside a large
    // transaction every statement journals the pages it changes, and in a
    // file that costs a write for every page.
    executeFormat("PRAGMA temp_store = MEMORY;");
    // Installed after the upgrade and table steps, so the rows they write are not recorded as
    // changes to objects.
    sqlite3_update_hook(_connection, updateHook, this);
    if (_readOnly)
        noteFailure(FailureReason::ReadOnly, "opened read-only: " + problem);
    didOpen();
    return ok;
}

bool Database::enableWriteAheadLog()
{
    auto mode = adopt(queryFormat("PRAGMA journal_mode = WAL;"));
    if (!mode || !mode->step())
        return false;
    auto name = adopt(mode->stringColumn(0));
    mode.reset();
    // An in-memory database keeps its "memory" journal.
    if (!name || !(name->isEqualToCString("wal") || name->isEqualToCString("memory"))) {
        noteFailure(FailureReason::Other, "the file cannot use a write-ahead log");
        return false;
    }
    return executeFormat("PRAGMA synchronous = FULL;");
}

// Makes the table and its version row as one unit; the savepoint also works inside an outer
// transaction. An existing table is left alone.
bool Database::ensureInfoTable(int64_t version)
{
    String* table = Keys::infoTable();
    if (tableExists(table))
        return true;
    if (!executeFormat("SAVEPOINT info_table;"))
        return false;
    bool ok = executeFormat("CREATE TABLE %@ (%@ TEXT UNIQUE NOT NULL PRIMARY KEY, %@ TEXT NOT NULL) WITHOUT ROWID;",
                            table, Keys::infoKey(), Keys::infoValue());
    if (ok) {
        DBStatement insert;
        DBStatement::Bindings bindings;
        bindings.append(adopt(new BindableStringAdapter())->setString(Keys::modelVersion()));
        bindings.append(adopt(new BindableValueAdapter())->setValue(adopt(new Value(version)).get()));
        insert.init(adopt(new String("INSERT INTO %@ (%@, %@) VALUES (?, ?);", table, Keys::infoKey(), Keys::infoValue())).get(),
                    bindings);
        auto result = adopt(execute(insert));
        // step() answers true for a row, so a completed INSERT is a false step with isDone() set;
        // false alone could also be a failure.
        ok = result && !result->step() && result->isDone();
    }
    if (!ok)
        executeFormat("ROLLBACK TO info_table;");
    // ROLLBACK TO undoes the work but keeps the savepoint on SQLite's stack, so RELEASE must run
    // in both cases. It stands before && so that a false ok cannot skip it.
    return executeFormat("RELEASE info_table;") && ok;
}

void Database::createMissingTables()
{
    if (!_model)
        return;
    for (auto& entry : _model->entitiesByName().entries())
        createTableIfMissing(entry.value());
}

bool Database::createTableIfMissing(Entity* entity)
{
    if (!entity)
        return false;
    // An existing table is accepted by name alone; its columns and indexes are not compared with
    // the entity.
    if (tableExistsForEntity(entity))
        return true;
    auto sql = adopt(entity->createTableSQL());
    if (!sql) {
        noteFailure(FailureReason::Other, "invalid table definition");
        return false;
    }
    // The table and its indexes are made together or not at all.
    if (!executeFormat("SAVEPOINT create_table;"))
        return false;
    bool ok = executeSQL(sql.get()) && createIndexes(entity);
    if (!ok)
        executeFormat("ROLLBACK TO create_table;");
    ok = executeFormat("RELEASE create_table;") && ok;
    if (ok)
        didCreateTable(entity);
    return ok;
}

// Name i with columns a, b on table t gives CREATE INDEX i ON t(a, b). Indexes made before a
// failure stay unless the caller rolls back, as createTableIfMissing does.
bool Database::createIndexes(Entity* entity)
{
    for (auto& index : entity->indexes().entries()) {
        auto* name = static_cast<String*>(index.key());
        auto* column = static_cast<String*>(index.value());
        // Names cannot be bound as parameters and go into the text as they are, so both are
        // checked first.
        if (!isSQLIdentifier(name) || !isSQLIdentifierList(column->text())) {
            noteFailure(FailureReason::Other, "invalid index definition");
            return false;
        }
        if (!executeFormat("CREATE INDEX %@ ON %@(%@)", name, entity->tableName(), column))
            return false;
    }
    return true;
}

bool Database::tableExists(const String* name)
{
    if (!name)
        return false;
    DBStatement query;
    DBStatement::Bindings bindings;
    bindings.append(adopt(new BindableStringAdapter())->setString(const_cast<String*>(name)));
    query.init(adopt(new String("SELECT name FROM sqlite_master WHERE type='table' AND name=?;")).get(), bindings);
    auto result = adopt(execute(query));
    if (!result || !result->step())
        return false;
    auto found = adopt(result->stringColumn(0));
    return found && found->isEqual(name);
}

bool Database::tableExistsForEntity(const Entity* entity) { return entity && tableExists(entity->tableName()); }

// The common entry of prepare, execute and prepareWithCallback. Each failure is recorded here, so
// those callers only test for null.
sqlite3_stmt* Database::prepareStatement(const String* sql)
{
    if (!sql) {
        noteFailure(FailureReason::Other, "no SQL text");
        return nullptr;
    }
    const char* text = sql->utf8String();
    if (!_connection) {
        noteFailure(FailureReason::Other, "database is not open", text);
        return nullptr;
    }
    sqlite3_stmt* statement = _statements.take(text);
    if (statement)
        return statement;
    // With no tail pointer given, SQLite compiles just the first statement of the text; whatever
    // follows it is not run.
    if (sqlite3_prepare_v2(_connection, text, -1, &statement, nullptr) != SQLITE_OK) {
        noteSQLiteFailure(text);
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!statement) {
        // Only white space or a comment: nothing to run.
        noteFailure(FailureReason::Other, "empty statement", text);
        return nullptr;
    }
    return statement;
}

void Database::noteFailure(FailureReason reason, const std::string& message, const char* sql)
{
    printError(sql, message.c_str());
    _lastError = {reason, 0, message};
}

void Database::noteSQLiteFailure(const char* sql)
{
    // The connection keeps only the error of its latest call, so this must run before anything
    // else uses the connection.
    int code = _connection ? sqlite3_extended_errcode(_connection) : SQLITE_MISUSE;
    std::string message = _connection ? sqlite3_errmsg(_connection) : "database is not open";
    FailureReason reason = reasonForSQLiteCode(code, _connection ? sqlite3_system_errno(_connection) : 0);
    printError(sql, message.c_str());
    // A reason of None becomes Other, so a recorded SQLite failure is never mistaken for no
    // failure.
    _lastError = {reason == FailureReason::None ? FailureReason::Other : reason, code, message};
}

// _liveResults holds plain pointers that closeConnection will follow, so a result must be taken
// out through forgetResult before it is destroyed.
QueryResult* Database::wrapStatement(sqlite3_stmt* statement)
{
    auto* result = (new QueryResult())->init(statement, this);
    _liveResults.insert(result);
    return result;
}

QueryResult* Database::prepare(const String* sql)
{
    sqlite3_stmt* statement = prepareStatement(sql);
    return statement ? wrapStatement(statement) : nullptr;
}

QueryResult* Database::execute(const DBStatement& statement)
{
    sqlite3_stmt* prepared = prepareStatement(statement.text());
    if (!prepared)
        return nullptr;
    if (!statement.bind(prepared)) {
        noteFailure(FailureReason::Other, "the values do not match the statement's parameters",
                    statement.text()->utf8String());
        // Some values may already be bound here; the statement is finalized instead of going back
        // to the idle cache.
        sqlite3_finalize(prepared);
        return nullptr;
    }
    return wrapStatement(prepared);
}

// The callback cannot report a failure, and parameters it leaves alone are NULL. It must not
// finalize the statement, which the returned result takes over.
QueryResult* Database::prepareWithCallback(const String* sql, BindCallback callback, void* context)
{
    sqlite3_stmt* statement = prepareStatement(sql);
    if (!statement)
        return nullptr;
    if (callback)
        callback(statement, context);
    return wrapStatement(statement);
}

// The variadic forms hand their arguments to the va_list forms.
#define ZDB_FORWARD_VARIADIC(Result, name, nameV)                                                                   \
    Result Database::name(const char* format, ...)                                                               \
    {                                                                                                            \
        va_list args;                                                                                            \
        va_start(args, format);                                                                                  \
        Result result = nameV(format, args);                                                                     \
        va_end(args);                                                                                            \
        return result;                                                                                           \
    }

ZDB_FORWARD_VARIADIC(QueryResult*, queryFormat, queryFormatV)
ZDB_FORWARD_VARIADIC(bool, executeFormat, executeFormatV)
ZDB_FORWARD_VARIADIC(int32_t, intForQuery, intForQueryV)
ZDB_FORWARD_VARIADIC(int64_t, longLongForQuery, longLongForQueryV)
ZDB_FORWARD_VARIADIC(double, doubleForQuery, doubleForQueryV)
#undef ZDB_FORWARD_VARIADIC

QueryResult* Database::queryFormatV(const char* format, va_list args) { return prepare(formatted(format, args).get()); }

// Steps once, which is enough for statements without rows. SELECT 1; answers false because the
// step yields a row, though nothing failed.
bool Database::executeSQL(const String* sql)
{
    QueryResult* result = prepare(sql);
    if (!result)
        return false;
    bool done = !result->step() && result->isDone();
    result->release();
    return done;
}

bool Database::executeFormatV(const char* format, va_list args) { return executeSQL(formatted(format, args).get()); }

int32_t Database::intForQuery(const String* sql) { return scalarForQuery(prepare(sql), &QueryResult::intColumn); }
int64_t Database::longLongForQuery(const String* sql)
{
    return scalarForQuery(prepare(sql), &QueryResult::longLongColumn);
}
double Database::doubleForQuery(const String* sql) { return scalarForQuery(prepare(sql), &QueryResult::doubleColumn); }

int32_t Database::intForQueryV(const char* format, va_list args) { return intForQuery(formatted(format, args).get()); }
int64_t Database::longLongForQueryV(const char* format, va_list args)
{
    return longLongForQuery(formatted(format, args).get());
}
double Database::doubleForQueryV(const char* format, va_list args)
{
    return doubleForQuery(formatted(format, args).get());
}

// value is zeroed before the query is prepared, so it is defined on every return. failed() is
// asked after the step, because a step without a row may have ended or failed.
bool Database::checkedLongLongForQuery(int64_t& value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    auto sql = formatted(format, args);
    va_end(args);
    value = 0;
    auto result = adopt(prepare(sql.get()));
    if (!result)
        return false;
    if (result->step())
        value = result->longLongColumn(0);
    return !result->failed();
}

// Results go first so that they drop their own handles, then the idle cache, then whatever SQLite
// still lists, such as a statement a prepareStatement caller holds. Starting with SQLite's list
// would leave results with dangling pointers.
bool Database::closeConnection()
{
    if (!_connection)
        return true;
    for (QueryResult* result : _liveResults)
        result->finalizeStatement();
    _liveResults.clear();
    _statements.clear();
    while (sqlite3_stmt* statement = sqlite3_next_stmt(_connection, nullptr))
        sqlite3_finalize(statement);
    sqlite3_update_hook(_connection, nullptr, nullptr);
    // sqlite3_close_v2 answers OK even with statements left and keeps the connection alive until
    // they end; after the steps above it need not wait for them when deleteAllData goes on to
    // remove the file.
    if (sqlite3_close_v2(_connection) != SQLITE_OK) {
        noteSQLiteFailure(nullptr);
        return false;
    }
    _connection = nullptr;
    return true;
}

// If closing fails, the file and the cached objects are left untouched; both notifications are
// posted either way.
bool Database::deleteAllData()
{
    post(WillReset);
    const char* failure = nullptr;
    if (!closeConnection()) {
        failure = "the database could not be closed; its file is left as it was";
    } else {
        // The rows go with the file, and so do their objects.
        forgetAllObjects(true, false);
        // These name rowids of the old file and must not be applied to the new one.
        _rowChanges.clear();
        // A file that stays would be opened again with its rows.
        if (_path && !removeDatabaseFiles(_path->utf8()))
            failure = "the database file could not be removed";
        // Runs even when the removal failed, so that the database stays usable with its old rows;
        // if both fail, the message names both.
        if (!open())
            failure = failure ? "the database file could not be removed nor opened again"
                              : "the new database file could not be opened";
    }
    if (failure)
        noteFailure(FailureReason::Other, std::string("Cannot delete all data: ") + failure);
    post(DidReset);
    return !failure;
}

// A null handler or missing path is refused before the current watch is dropped. The callback
// holds a plain this, so the watch must not outlive the database.
bool Database::watchDatabaseFile(FileHandler handler)
{
    if (!_path || !handler)
        return false;
    _fileWatch.reset();
    // With a write-ahead log, commits reach the -wal file first and the main file only at a
    // checkpoint, so both names matter.
    _fileWatch = Platform::FileWatch::start(
        _path->utf8(), [this, handler = std::move(handler)] { handler(this); },
        [](std::function<void()> task) { Platform::RunLoop::main()->perform(std::move(task)); }, {"-wal"});
    return _fileWatch != nullptr;
}

Notification* Database::notification(NotificationKind kind)
{
    if (!_notifications[kind])
        _notifications[kind] = std::make_unique<Notification>();
    return _notifications[kind].get();
}

void Database::post(NotificationKind kind)
{
    if (_notifications[kind])
        _notifications[kind]->post();
}

// The swap leaves the member empty, so changes recorded while the caller works on these collect in
// a fresh list.
std::vector<Database::RowChange> Database::takeRowChanges()
{
    std::vector<RowChange> changes;
    changes.swap(_rowChanges);
    return changes;
}

void Database::updateHook(void* context, int operation, const char*, const char* table, long long rowid)
{
    // Only records: SQLite forbids using the connection from inside the hook.
    auto* database = static_cast<Database*>(context);
    // Tables the model does not know are skipped. SQLite does not call the hook for WITHOUT ROWID
    // tables, like the one ensureInfoTable makes.
    Entity* entity = database->_model ? database->_model->entityForTableCString(table) : nullptr;
    if (entity)
        database->_rowChanges.push_back({operation, entity, rowid});
}

// The order matters: an open sliced commit is abandoned while the connection still exists, Close
// observers run before the connection closes, and the cached objects are forgotten after it.
void Database::free()
{
    // No file event reaches this database from now on.
    _fileWatch.reset();
    abandonSlicedCommit();
    post(Close);
    closeConnection();
    forgetAllObjects(false, true);
    Object::free();
}

} // namespace ZDatabase
