#pragma once
// The database file on disk: a private folder and file, and removal of the
// file with SQLite's companion files.

#include <string>

namespace ZDatabase {

// Makes the missing folders of `path` (mode 0700) and the file itself
// (mode 0600) when it does not exist. False when that fails. ":memory:" and
// an empty path need nothing.
bool preparePrivateFile(const std::string& path);
// Removes the "-journal", "-wal" and "-shm" companions, then the file. False
// when one of them exists and could not be removed: the rest, the file
// included, is then left where it is.
bool removeDatabaseFiles(const std::string& path);

} // namespace ZDatabase
