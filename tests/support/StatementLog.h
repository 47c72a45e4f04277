/*
 * Hooks into the connection's trace callback for the object's lifetime, storing each statement's
 * text as it starts, so that a test can count those containing a given piece.
 */
#pragma once
// The statements a connection starts while it is watched (not the
// triggers' programs), as written.

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

namespace QuilloryTest {

class StatementLog {
public:
    explicit StatementLog(sqlite3* connection) : _connection(connection)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    // A connection has one trace callback, so this clears whichever is set; the connection must
    // still be open.
    ~StatementLog() { sqlite3_trace_v2(_connection, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    size_t countContaining(const std::string& part) const
    {
        size_t count = 0;
        for (const std::string& text : _texts)
            count += text.find(part) != std::string::npos;
        return count;
    }

private:
    static int record(unsigned, void* context, void*, void* text)
    {
        const char* sql = static_cast<const char*>(text);
        // SQLite reports a trigger's start as text beginning with "--"; rfind from position 0
        // checks only that prefix.
        if (std::string(sql).rfind("--", 0) != 0)
            static_cast<StatementLog*>(context)->_texts.emplace_back(sql);
        return 0;
    }

    sqlite3* _connection;
    std::vector<std::string> _texts;
};

} // namespace QuilloryTest
