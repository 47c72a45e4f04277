#pragma once
// Why the last database operation failed, in terms a caller can act on:
// the file is no database, is damaged, cannot be written, was written by a
// newer program, is locked by another connection, or the disk is full.

#include <string>

namespace ZDatabase {

enum class FailureReason { None, NotADatabase, Damaged, ReadOnly, NewerVersion, Locked, DiskFull, Other };

struct DatabaseError {
    FailureReason reason = FailureReason::None;
    // SQLite's extended result code; 0 when SQLite did not fail.
    int code = 0;
    std::string message;

    bool failed() const { return reason != FailureReason::None; }
};

// The reason behind an SQLite result code; `systemErrno` (sqlite3_system_errno)
// tells a full disk or a file-size limit apart from other I/O errors.
FailureReason reasonForSQLiteCode(int code, int systemErrno);
// A few words for messages: "not a database", "damaged", ...
const char* reasonText(FailureReason reason);

} // namespace ZDatabase
