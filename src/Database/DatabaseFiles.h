#pragma once
// The database file on disk: a private folder and file, and removal of the
// file with SQLite's companion files.

#include <string>

namespace ZDatabase {

enum class FileAccess { ReadWrite, ReadOnly, Unusable };

// Makes the missing folders of `path` (mode 0700) and the file itself
// (mode 0600) when it does not exist. ReadOnly when the file exists but it
// or its folder (where SQLite puts its journal) cannot be written;
// Unusable when the file can neither be made nor read. `problem` says why
// for both. ":memory:" and an empty path need nothing.
FileAccess preparePrivateFile(const std::string& path, std::string& problem);
// Removes the file and its "-journal", "-wal" and "-shm" companions.
void removeDatabaseFiles(const std::string& path);

} // namespace ZDatabase
