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
#include "Graph/OrderKeys.h"
#include "Graph/QueryOrderSplit.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <strings.h>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::String;

using OrderKeys::integerKey;
using OrderKeys::realKey;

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

    return rowsInKeyOrder(rows, keys, width);
}

} // namespace ZDatabase
