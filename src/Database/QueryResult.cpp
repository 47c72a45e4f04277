/*
 * Wraps a SQLite statement so that repeated reads of a row cost little. Setting up maps column
 * names to indexes; each step then advances the row and passes failures and row changes on to the
 * database, if there is one. Column indexes hold from row to row, so they are remembered across
 * steps, while kept integers count only for the row number they were read under. Once the
 * statement is gone, value reads give zero or null.
 */
#include "Database/QueryResult.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Database/RowValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(QueryResult)

QueryResult* QueryResult::init(sqlite3_stmt* statement, Database* database)
{
    _statement = statement;
    _database = database;
    ++_row;
    int count = columnCount();
    std::lock_guard lock(_columnIndex.mutex());
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(_statement, i);
        if (!name)
            continue;
        _columnIndex.setValueForKeyUnlocked(adopt(String::fromUTF8(name)).get(), i);
    }
    return this;
}

bool QueryResult::step()
{
    if (!_statement) {
        _lastResultCode = SQLITE_MISUSE;
        return false;
    }
    // Moved on before the step, so that integers kept from the previous row no longer match,
    // whatever the step returns.
    ++_row;
    _lastResultCode = sqlite3_step(_statement);
    // Told before anything else runs a statement on the connection.
    if (failed()) {
        if (_database)
            _database->noteSQLiteFailure(sqlite3_sql(_statement));
        else
            std::fprintf(stdout, "ERROR: %s\n", sqlite3_errmsg(sqlite3_db_handle(_statement)));
    }
    // The update hook only records; the database acts once SQLite has returned.
    if (_database)
        _database->applyRowChanges();
    return _lastResultCode == SQLITE_ROW;
}

bool QueryResult::isDone() const { return _lastResultCode == SQLITE_DONE; }

bool QueryResult::failed() const
{
    return _lastResultCode != 0 && _lastResultCode != SQLITE_ROW && _lastResultCode != SQLITE_DONE;
}

int QueryResult::columnCount() const { return _statement ? sqlite3_column_count(_statement) : 0; }

String* QueryResult::columnName(int index) const
{
    const char* name = _statement ? sqlite3_column_name(_statement, index) : nullptr;
    return name ? String::fromUTF8(name) : nullptr;
}

int QueryResult::columnIndex(const String* name) const
{
    if (!name)
        return -1;
    int index = -1;
    return _columnIndex.lookup(name, index) ? index : -1;
}

int QueryResult::modelColumnIndex(const String* name) const
{
    // Compares addresses only: an equal name held in another String goes on to the map and gets an
    // entry of its own.
    for (const KnownName& known : _knownNames)
        if (known.name.get() == name)
            return known.index;
    int index = columnIndex(name);
    // An absent name is remembered too, with -1. Once 24 names are held, further ones go through
    // the map on each call.
    if (name && _knownNames.size() < kKnownNames)
        _knownNames.push_back({name, index});
    return index;
}

int QueryResult::columnIndex(const char* name) const
{
    if (!name)
        return -1;
    return columnIndex(adopt(String::fromUTF8(name)).get());
}

QueryResult::RowLock::RowLock(const QueryResult* result)
    : _mutex(result && result->_statement ? sqlite3_db_mutex(sqlite3_db_handle(result->_statement)) : nullptr)
{
    sqlite3_mutex_enter(_mutex);
}

QueryResult::RowLock::~RowLock() { sqlite3_mutex_leave(_mutex); }

sqlite3_value* QueryResult::columnValue(int index) const
{
    return _statement ? sqlite3_column_value(_statement, index) : nullptr;
}

const QueryResult::EntityColumns& QueryResult::entityColumns(const Entity* entity) const
{
    // One entity is cached at a time. The returned reference is to that cache, so a call for
    // another entity replaces what an earlier caller still refers to.
    if (_entityColumns.entity.get() == entity)
        return _entityColumns;
    _entityColumns = {entity, {}, {}, {}};
    if (!entity)
        return _entityColumns;
    for (Object* o : entity->columns()) {
        auto* column = static_cast<Column*>(o);
        _entityColumns.columns.emplace_back(column, modelColumnIndex(column->name()));
        _entityColumns.columnSlots.push_back(entity->columnSlots().indexOf(column->name()));
    }
    for (Object* o : entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        _entityColumns.relationships.emplace_back(relationship, modelColumnIndex(relationship->column()));
    }
    return _entityColumns;
}

int QueryResult::columnType(int index) const
{
    return _statement ? sqlite3_column_type(_statement, index) : SQLITE_NULL;
}

int32_t QueryResult::intColumn(int index) const { return _statement ? sqlite3_column_int(_statement, index) : 0; }

int64_t QueryResult::readLongLongColumn(int index) const
{
    if (!_statement)
        return 0;
    int64_t value = sqlite3_column_int64(_statement, index);
    // A read without a row stays SQLite's, which records it as the connection's error.
    if (index >= 0 && index < kKeptColumns && _lastResultCode == SQLITE_ROW && index < columnCount())
        _keptIntegers[index] = {_row, value};
    return value;
}

double QueryResult::doubleColumn(int index) const
{
    return _statement ? sqlite3_column_double(_statement, index) : 0;
}

String* QueryResult::stringColumn(int index) const
{
    if (!_statement || index < 0)
        return nullptr;
    // Held over both the type check and the reading of the text, as SQLite's column values are
    // unprotected ones.
    RowLock connection(this);
    sqlite3_value* stored = columnValue(index);
    return sqlite3_value_type(stored) == SQLITE_NULL ? nullptr : textValue(stored).leak();
}

void QueryResult::dataColumn(int index, void* buffer, size_t capacity, size_t* length) const
{
    const void* bytes = _statement ? sqlite3_column_blob(_statement, index) : nullptr;
    // Asked after the blob call, which may convert the value and so change its size. An empty blob
    // comes back as a null pointer and counts as size 0. With a 10-byte value and a capacity of 4,
    // 4 bytes are copied and the length is 10.
    size_t size = bytes ? static_cast<size_t>(sqlite3_column_bytes(_statement, index)) : 0;
    if (bytes && buffer)
        std::memcpy(buffer, bytes, std::min(size, capacity));
    if (length)
        *length = size;
}

UUID QueryResult::uuidColumn(int index) const
{
    // Tested first because SQLite would also hand out text as a blob, and a text of 16 bytes would
    // then pass for a UUID.
    if (columnType(index) != SQLITE_BLOB)
        return UUID::nullUUID();
    const void* bytes = sqlite3_column_blob(_statement, index);
    if (!bytes || sqlite3_column_bytes(_statement, index) != 16)
        return UUID::nullUUID();
    return UUID(static_cast<const uint8_t*>(bytes));
}

void QueryResult::finalizeStatement()
{
    if (_statement)
        sqlite3_finalize(_statement);
    _statement = nullptr;
    // Makes kept integers stale, so that longLongColumn gives 0 from now on and not a value of the
    // last row.
    ++_row;
    _database = nullptr;
}

void QueryResult::free()
{
    if (_database) {
        _database->forgetResult(this);
        if (_statement)
            _database->recycleStatement(_statement);
        // The statement now belongs to the database for reuse; cleared here so that
        // finalizeStatement does not finalize it as well. A result without a database does
        // finalize its own.
        _statement = nullptr;
    }
    finalizeStatement();
    Object::free();
}

} // namespace ZDatabase
