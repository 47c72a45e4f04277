/*
 * Maps SQLite result codes, with the system errno for I/O trouble, to reasons a caller can act on,
 * and those reasons to short texts; no SQLite code leads to NewerVersion here.
 */
#include "Database/DatabaseError.h"

#include <sqlite3.h>

#include <cerrno>

namespace ZDatabase {

FailureReason reasonForSQLiteCode(int code, int systemErrno)
{
    // The low byte is the primary code, so extended codes land in the same cases:
    // SQLITE_IOERR_WRITE is 778, or 0x30A, and masks to 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return FailureReason::None;
    case SQLITE_NOTADB:
        return FailureReason::NotADatabase;
    case SQLITE_CORRUPT:
        return FailureReason::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return FailureReason::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailureReason::Locked;
    case SQLITE_FULL:
        return FailureReason::DiskFull;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // Both codes cover many causes, so errno decides between a full disk, missing rights and
        // the rest.
        if (systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT)
            return FailureReason::DiskFull;
        if (systemErrno == EACCES || systemErrno == EROFS || systemErrno == EPERM)
            return FailureReason::ReadOnly;
        return FailureReason::Other;
    default:
        return FailureReason::Other;
    }
}

const char* reasonText(FailureReason reason)
{
    switch (reason) {
    case FailureReason::None: return "no error";
    case FailureReason::NotADatabase: return "not a database";
    case FailureReason::Damaged: return "damaged";
    case FailureReason::ReadOnly: return "read-only";
    case FailureReason::NewerVersion: return "written by a newer version";
    case FailureReason::Locked: return "locked";
    case FailureReason::DiskFull: return "disk full";
    case FailureReason::Other: return "failed";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

} // namespace ZDatabase
