/*
 * Converts values stored by SQLite into the objects a row keeps, and provides the room to collect
 * one row's worth of them. keptValue picks the conversion by the column's declared type and hands
 * text to textValue and 32-bit integers to intValue. RowValues holds its columns and ids in inline
 * storage up to 16 of each, and on the heap beyond that.
 */
#include "Database/RowValues.h"

#include "Database/Column.h"

#include <sqlite3.h>

#include <limits>
#include <string_view>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
constexpr int32_t kFirstSharedInt = -16;
constexpr int32_t kLastSharedInt = 1023;
} // namespace

ObjPtr<String> textValue(sqlite3_value* stored)
{
    // The text is fetched before its size: this call may convert the value to UTF-8, and the byte
    // count must be that of the converted form.
    auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
    if (!text)
        return nullptr;
    int bytes = sqlite3_value_bytes(stored);
    return adopt(String::fromUTF8(std::string_view(text, static_cast<size_t>(bytes))));
}

ObjPtr<Value> intValue(int32_t value)
{
    if (value < kFirstSharedInt || value > kLastSharedInt)
        return adopt(new Value(value));
    // Held for the life of the process (a plain pointer: nothing frees it at exit).
    static Value* const* const shared = [] {
        auto** values = new Value*[kLastSharedInt - kFirstSharedInt + 1];
        // The index is the value plus 16: -16 lands at 0, 0 at 16 and 1023 at 1039.
        for (int32_t i = kFirstSharedInt; i <= kLastSharedInt; ++i)
            values[i - kFirstSharedInt] = new Value(i);
        return values;
    }();
    // Not adopted, since the array must keep its own reference.
    return shared[value - kFirstSharedInt];
}

ObjPtr<Object> keptValue(sqlite3_value* stored, int type, bool& kept)
{
    kept = true;
    int storedType = stored ? sqlite3_value_type(stored) : SQLITE_NULL;
    if (storedType == SQLITE_NULL)
        return nullptr;
    // The declared type decides, not the stored one: an integer 3 in a Varchar column comes back
    // as the text "3". A null result with kept true means NULL or no text, while kept false means
    // the value was not taken.
    switch (type) {
    case Column::Varchar:
        return textValue(stored);
    case Column::Int: {
        // A value beyond 32 bits keeps its 64 bits instead of wrapping.
        int64_t value = sqlite3_value_int64(stored);
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
            return intValue(static_cast<int32_t>(value));
        return adopt(new Value(value));
    }
    case Column::Bool:
        return sqlite3_value_int(stored) != 0 ? Value::yes() : Value::no();
    case Column::Double:
    case Column::Decimal:
        return adopt(new Value(sqlite3_value_double(stored)));
    case Column::Blob:
        kept = false;
        return nullptr;
    default:
        // A column of no declared kind reads as what the row stores.
        switch (storedType) {
        case SQLITE_INTEGER:
            return adopt(new Value(static_cast<int64_t>(sqlite3_value_int64(stored))));
        case SQLITE_FLOAT:
            return adopt(new Value(sqlite3_value_double(stored)));
        case SQLITE_TEXT:
            return textValue(stored);
        default:
            kept = false;
            return nullptr;
        }
    }
}

RowValues::RowValues(size_t columnCount, size_t relationshipCount) : _columnCount(columnCount)
{
    // Sixteen columns still fit inline; seventeen go to the heap. Ids are decided separately, so
    // one list may be inline and the other not. In both cases each ColumnValue starts with kept
    // true and each id empty.
    if (columnCount > kInline)
        _moreColumns = std::make_unique<ColumnValue[]>(columnCount);
    else
        std::uninitialized_default_construct_n(reinterpret_cast<ColumnValue*>(_columnRoom), columnCount);
    if (relationshipCount > kInline)
        _moreIDs = std::make_unique<ID[]>(relationshipCount);
    else
        std::uninitialized_default_construct_n(reinterpret_cast<ID*>(_idRoom), relationshipCount);
}

// Inline entries live in raw bytes, so their destructors must be run by hand for exactly the count
// constructed, or their object references would leak. Heap entries are destroyed by their
// unique_ptr.
RowValues::~RowValues()
{
    // The ids need no destruction; the columns hold objects.
    if (!_moreColumns)
        std::destroy_n(columns(), _columnCount);
}

} // namespace ZDatabase
