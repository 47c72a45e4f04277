#pragma once
// Prepared statements kept for reuse, by SQL text. A statement is either in
// use (owned by a query result) or idle here, reset and with its bindings
// cleared. The cache finalizes what it holds when cleared, before the
// connection closes, and finalizes statements given to it when full.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace ZDatabase {

class StatementCache {
public:
    explicit StatementCache(size_t capacity = 256) : _capacity(capacity) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { clear(); }

    // An idle statement prepared from exactly this text, now in use; or null.
    sqlite3_stmt* take(const char* sql);
    // Resets the statement and keeps it for the next take of its text.
    void give(sqlite3_stmt* statement);
    // Finalizes every idle statement.
    void clear();

    size_t idleCount() const { return _count; }

private:
    // Looked up by the statement's own text, without a copy of it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    size_t _capacity;
    size_t _count = 0;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>> _idle;
};

} // namespace ZDatabase
