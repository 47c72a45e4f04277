#pragma once
// The objects a row keeps for the values SQLite stores, and one row's
// values as a row object reads them from a result: all taken under one
// hold of the connection's lock, then stored under one hold of the row's.

#include "Foundation/Object.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

struct sqlite3_value;

namespace ZDatabase {

// The text of a stored value as a String (embedded NULs kept); null when
// SQLite has none. Callers hold the connection's lock (QueryResult::RowLock).
ZFoundation::ObjPtr<ZFoundation::String> textValue(sqlite3_value* stored);

// The value object of an integer: small ones are shared, as the booleans
// are, instead of one allocation per column and row.
ZFoundation::ObjPtr<ZFoundation::Value> intValue(int32_t value);

// The object a row keeps for a stored value of a column of `type`
// (Column::Type): null for NULL; `kept` is false for a blob, which rows
// leave as it is. Callers hold the connection's lock (QueryResult::RowLock).
ZFoundation::ObjPtr<ZFoundation::Object> keptValue(sqlite3_value* stored, int type, bool& kept);

// Per column the kept object, per relationship the id (none for NULL or a
// missing column). Only the entries in use are made; most entities fit
// the inline room.
class RowValues {
public:
    struct ColumnValue {
        ZFoundation::ObjPtr<ZFoundation::Object> value;
        bool kept = true;
    };
    using ID = std::optional<int64_t>;

    RowValues(size_t columnCount, size_t relationshipCount);
    ~RowValues();
    RowValues(const RowValues&) = delete;
    RowValues& operator=(const RowValues&) = delete;

    ColumnValue* columns()
    {
        return _moreColumns ? _moreColumns.get() : std::launder(reinterpret_cast<ColumnValue*>(_columnRoom));
    }
    ID* ids() { return _moreIDs ? _moreIDs.get() : std::launder(reinterpret_cast<ID*>(_idRoom)); }

private:
    static constexpr size_t kInline = 16;
    size_t _columnCount;
    alignas(ColumnValue) unsigned char _columnRoom[kInline * sizeof(ColumnValue)];
    alignas(ID) unsigned char _idRoom[kInline * sizeof(ID)];
    std::unique_ptr<ColumnValue[]> _moreColumns;
    std::unique_ptr<ID[]> _moreIDs;
};

} // namespace ZDatabase
