/*
 * Creates an empty private file first, then has SQLite fill it from the open connection, removing
 * it if a later step fails.
 */
#include "Database/DatabaseBackup.h"

#include "Database/DatabaseFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace ZDatabase {

bool backupDatabase(sqlite3* connection, const std::string& destination)
{
    if (!connection || destination.empty())
        return false;
    int fd = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    sqlite3* target = nullptr;
    bool ok = sqlite3_open_v2(destination.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", connection, "main");
        // With -1 the single call copies all remaining pages, so SQLITE_BUSY counts as failure,
        // with no retry.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // Called before testing ok, so a failed step still releases the backup.
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        // The copy stands alone: its pages go back from a log into the file.
        ok = ok && sqlite3_exec(target, "PRAGMA journal_mode = DELETE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Even a failed open can leave a handle to close.
    ok = sqlite3_close_v2(target) == SQLITE_OK && ok;
    if (!ok)
        removeDatabaseFiles(destination);
    return ok;
}

} // namespace ZDatabase
