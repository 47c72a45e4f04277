#pragma once
// The database file on disk: a private folder and file, and removal of the
// file with SQLite's companion files.

#include <string>

namespace ZDatabase {

enum class FileAccess { ReadWrite, ReadOnly, Unusable };

// Makes the missing folders of `path` (mode 0700) and the file itself
// (mode 0600) when it does not exist. ReadOnly when the file exists but it,
// its folder (where SQLite puts its journal) or one of its "-wal", "-shm"
// and "-journal" companions cannot be written;
// Unusable when the file can neither be made nor read. `problem` says why
// for both. ":memory:" and an empty path need nothing.
FileAccess preparePrivateFile(const std::string& path, std::string& problem);
// Removes the "-journal", "-wal" and "-shm" companions, then the file. False
// when one of them exists and could not be removed: the rest, the file
// included, is then left where it is.
bool removeDatabaseFiles(const std::string& path);
bool folderIsWritable(const std::string& path);
bool fileExists(const std::string& path);
// "file:" URI of the path with "immutable=1" (the file is read as it stands).
std::string immutableFileURI(const std::string& path);

} // namespace ZDatabase
