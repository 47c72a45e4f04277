// An object container's rows read as row ids and sort keys without the
// query's closing ORDER BY, and sorted here by SQLite's own rules: SQLite's
// sorter costs a 10,000-row query more than the rest of it. The order is
// the query's whenever the keys tell every two rows apart; when two rows
// tie, a key is text or a blob, or a column mixes integers and reals, the
// ordered read decides.

#include "Graph/DBObjectsContainer.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Graph/QueryOrderSplit.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <numeric>
#include <strings.h>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::String;

namespace {

// A stored sort key as an unsigned number that orders as SQLite orders the
// values of one column when they are all integers or all reals: NULL (0)
// first, then by value; descending keys are inverted.
constexpr uint64_t kSignBit = uint64_t(1) << 63;

uint64_t integerKey(int64_t value) { return uint64_t(value) ^ kSignBit; }

uint64_t realKey(double value)
{
    // SQLite compares -0.0 and 0.0 as equal.
    if (value == 0)
        value = 0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

} // namespace

ZFoundation::Array* DBObjectsContainer::readCachedRowsSorted()
{
    if (!_entity || _entity->externalID())
        return nullptr;
    auto lean = adopt(orderOnlyQuery());
    if (lean->isEqual(_query.get()))
        return nullptr;
    QueryOrderSplit split(lean->utf8());
    if (!split.isSplit())
        return nullptr;
    auto text = adopt(String::fromUTF8(split.unorderedQuery()));
    auto result = adopt(_queryParameters ? _database->execute(queryStatement(text.get()))
                                         : _database->prepare(text.get()));
    if (!result)
        return nullptr;
    sqlite3_stmt* statement = result->statement();
    int count = result->columnCount();
    int rowidColumn = result->columnIndex(DBObject::rowidKey());
    const std::vector<QueryOrderSplit::Term>& terms = split.terms();
    std::vector<int> keyColumns;
    std::vector<char> descending;
    for (const QueryOrderSplit::Term& term : terms) {
        int column = -1;
        if (term.added >= 0) {
            column = count - split.addedCount() + term.added;
        } else {
            for (int c = 0; c < count - split.addedCount(); ++c)
                if (const char* name = sqlite3_column_name(statement, c); name && !strcasecmp(name, term.alias.c_str()))
                    column = c;
        }
        if (column < 0 || column >= count)
            return nullptr;
        keyColumns.push_back(column);
        descending.push_back(term.descending);
    }
    if (rowidColumn < 0)
        return nullptr;

    const size_t width = keyColumns.size();
    std::vector<DBObject*> rows;
    std::vector<uint64_t> keys;
    // A column holding both integers and reals is compared otherwise.
    std::vector<uint8_t> kinds(width, 0);
    while (result->step()) {
        DBObject* row = _database->cachedObject(result->longLongColumn(rowidColumn), _entity.get());
        if (!row)
            return nullptr;
        rows.push_back(row);
        QueryResult::RowLock lock(result.get());
        for (size_t k = 0; k < width; ++k) {
            int column = keyColumns[k];
            uint64_t key = 0;
            // One call into the connection per key; the value is read from there.
            sqlite3_value* stored = sqlite3_column_value(statement, column);
            switch (sqlite3_value_type(stored)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                kinds[k] |= 1;
                key = integerKey(sqlite3_value_int64(stored));
                if (key == 0)
                    return nullptr;
                break;
            case SQLITE_FLOAT:
                kinds[k] |= 2;
                key = realKey(sqlite3_value_double(stored));
                break;
            default:
                return nullptr;
            }
            if (kinds[k] == 3)
                return nullptr;
            keys.push_back(descending[k] ? ~key : key);
        }
    }
    if (!result->isDone())
        return nullptr;

    auto compare = [&](size_t a, size_t b) {
        const uint64_t* x = keys.data() + a * width;
        const uint64_t* y = keys.data() + b * width;
        for (size_t k = 0; k < width; ++k)
            if (x[k] != y[k])
                return x[k] < y[k] ? -1 : 1;
        return 0;
    };
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
    for (size_t i = 1; i < order.size(); ++i)
        if (compare(order[i - 1], order[i]) == 0)
            return nullptr;
    auto sorted = adopt(new ZFoundation::Array(rows.size()));
    for (size_t index : order)
        sorted->addObject(rows[index]);
    return sorted.leak();
}

} // namespace ZDatabase
