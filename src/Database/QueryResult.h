#pragma once
// One prepared statement: stepped row by row, its columns read by index or
// found by name. Freeing the result finalizes the statement. A result is used
// on the thread of the database that made it.

#include "Foundation/Map.h"
#include "Foundation/String.h"
#include "Foundation/UUID.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_mutex;

namespace ZDatabase {

class Column;
class Database;
class Entity;
class Relationship;

class QueryResult : public ZFoundation::Object {
    ZF_CLASS(QueryResult)
public:
    QueryResult() = default;
    // Takes over the statement and indexes its column names. The database,
    // when given, is told when the result goes away.
    QueryResult* init(sqlite3_stmt* statement, Database* database = nullptr);

    // True when a row is available. SQLITE_DONE and errors give false;
    // failed() tells them apart. An error is printed and recorded as the
    // database's last error when it happens.
    bool step();
    // SQLite's code of the last step: SQLITE_ROW, SQLITE_DONE or an error; 0 before the first.
    int lastResultCode() const { return _lastResultCode; }
    // The last step ended the statement without an error.
    bool isDone() const;
    // The last step failed: the rows read so far are not all there are.
    bool failed() const;

    int columnCount() const;
    // A new String, or null for an index out of range.
    ZFoundation::String* columnName(int index) const;
    // The index of the column of that name (the last one of equal names), or -1.
    int columnIndex(const ZFoundation::String* name) const;
    int columnIndex(const char* name) const;
    // The same for a name that never changes (a model's column names, constant
    // keys): remembered by address, since a row's readers ask for the same
    // names on every row.
    int modelColumnIndex(const ZFoundation::String* name) const;
    // SQLITE_INTEGER 1, FLOAT 2, TEXT 3, BLOB 4, NULL 5 (also for a bad index).
    int columnType(int index) const;
    bool isNull(int index) const { return columnType(index) == 5; }
    bool boolColumn(int index) const { return intColumn(index) != 0; }
    int32_t intColumn(int index) const;
    int64_t longLongColumn(int index) const;
    double doubleColumn(int index) const;
    // A new String holding the column's text, or null for NULL and bad indexes.
    ZFoundation::String* stringColumn(int index) const;
    // Copies at most `capacity` bytes of the value into `buffer`; `*length`
    // receives the value's full size (call with capacity 0 to learn it).
    void dataColumn(int index, void* buffer, size_t capacity, size_t* length) const;
    // The UUID of a 16-byte blob; the null UUID for any other value.
    ZFoundation::UUID uuidColumn(int index) const;

    // The statement handle, for binding by callers of prepareWithCallback.
    sqlite3_stmt* statement() const { return _statement; }

    // Holds the connection's lock for a scope, so that many reads of one row
    // take it once; values from columnValue are read only under one.
    class RowLock {
    public:
        explicit RowLock(const QueryResult* result);
        ~RowLock();
        RowLock(const RowLock&) = delete;
        RowLock& operator=(const RowLock&) = delete;

    private:
        sqlite3_mutex* _mutex;
    };
    // The column's value as SQLite holds it (valid until the next step), null
    // without a statement.
    sqlite3_value* columnValue(int index) const;

    // An entity's columns and relationships in the entity's order, each with
    // its index in this result (-1 when absent), and each column's slot
    // among the entity's (Entity::columnSlots): made once per entity.
    struct EntityColumns {
        ZFoundation::ObjPtr<const Entity> entity;
        std::vector<std::pair<Column*, int>> columns;
        std::vector<std::pair<Relationship*, int>> relationships;
        std::vector<int> columnSlots;
    };
    const EntityColumns& entityColumns(const Entity* entity) const;

protected:
    void free() override;

private:
    friend class Database;
    // Finalizes the statement now (the connection is closing); reads then
    // answer as for a bad index and step answers false.
    void finalizeStatement();

    sqlite3_stmt* _statement = nullptr;
    Database* _database = nullptr;
    int _lastResultCode = 0;
    ZFoundation::MapTObjectToFixed<const ZFoundation::String, int> _columnIndex;
    // Names asked for by address (held, so no other string takes the address).
    struct KnownName {
        ZFoundation::ObjPtr<const ZFoundation::String> name;
        int index;
    };
    static constexpr size_t kKnownNames = 24;
    mutable std::vector<KnownName> _knownNames;
    mutable EntityColumns _entityColumns;
    // Integers read from the current row's first columns: a row's readers
    // ask for its ids more than once. An entry holds while its row is _row.
    int64_t readLongLongColumn(int index) const;
    static constexpr int kKeptColumns = 16;
    struct KeptInteger {
        uint64_t row = 0;
        int64_t value = 0;
    };
    mutable KeptInteger _keptIntegers[kKeptColumns];
    uint64_t _row = 1;
};

inline int64_t QueryResult::longLongColumn(int index) const
{
    if (index >= 0 && index < kKeptColumns && _keptIntegers[index].row == _row)
        return _keptIntegers[index].value;
    return readLongLongColumn(index);
}

} // namespace ZDatabase
