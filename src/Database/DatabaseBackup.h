#pragma once
// A consistent copy of an open database into a new private file.

#include <string>

struct sqlite3;

namespace ZDatabase {

// Copies the connection's main database into a file made at `destination`
// (mode 0600; an existing file or link there is never touched) through
// SQLite's online backup, which sees the connection's own view of the file.
// The connection must not be in a write transaction. False, with nothing
// left at `destination`, when any step fails.
bool backupDatabase(sqlite3* connection, const std::string& destination);

} // namespace ZDatabase
