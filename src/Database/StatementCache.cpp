/*
 * Moves prepared statements between callers and a map of idle ones keyed by SQL text. Taking one
 * removes it from the map, so the caller holds it until it is given back; the count follows both
 * and covers all texts together.
 */
#include "Database/StatementCache.h"

#include <sqlite3.h>

namespace ZDatabase {

sqlite3_stmt* StatementCache::take(const char* sql)
{
    if (!sql || _count == 0)
        return nullptr;
    auto it = _idle.find(std::string_view(sql));
    // Taking the last statement leaves an empty vector under its text.
    if (it == _idle.end() || it->second.empty())
        return nullptr;
    sqlite3_stmt* statement = it->second.back();
    it->second.pop_back();
    --_count;
    return statement;
}

void StatementCache::give(sqlite3_stmt* statement)
{
    if (!statement)
        return;
    // The result of the last step was reported already; a reset statement
    // holds no read transaction open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char* sql = sqlite3_sql(statement);
    // The text belongs to the statement, so it must not be read after the finalize.
    if (!sql || _count >= _capacity) {
        sqlite3_finalize(statement);
        return;
    }
    auto it = _idle.find(std::string_view(sql));
    if (it == _idle.end())
        it = _idle.try_emplace(sql).first;
    it->second.push_back(statement);
    ++_count;
}

void StatementCache::clear()
{
    for (auto& [sql, statements] : _idle)
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
    _idle.clear();
    _count = 0;
}

} // namespace ZDatabase
