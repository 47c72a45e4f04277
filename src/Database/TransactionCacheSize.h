#pragma once
// A page cache large enough for one large transaction, for the length of a
// scope. With a cache smaller than the pages a transaction changes, SQLite
// writes changed pages into the write-ahead log before the commit, and again
// each time they change, so that a large import writes its log many times
// over (400 MB of log for a 15 MB file). The cache grows only as pages are
// used; the connection's own size comes back at the end of the scope.

#include <cstdint>
#include <string>

namespace ZDatabase {

class Database;

class TransactionCacheSize {
public:
    static constexpr int64_t kLargestKiB = 256 * 1024;
    // Bounds of the transactions' caches, as measured: past them, pages are
    // spilled into the log and written there again each time they change,
    // which a merge's commit and a GraphML import's hardly pay for, while
    // an XML import of 400,000 tasks took a fifth longer with 64 MiB. A
    // larger cache is resident beside the merged or imported objects.
    static constexpr int64_t kMergeLargestKiB = 16 * 1024;
    static constexpr int64_t kGraphMLImportLargestKiB = 64 * 1024;
    static constexpr int64_t kXMLImportLargestKiB = 128 * 1024;

    // About four times the input's bytes, at least SQLite's default 2 MiB
    // and at most `largestKiB`.
    static int64_t kibibytesForInput(uint64_t inputBytes, int64_t largestKiB = kLargestKiB);
    // The input's size of a file; 0 when it cannot be read.
    static uint64_t fileBytes(const std::string& path);

    TransactionCacheSize(Database* database, int64_t kibibytes);
    ~TransactionCacheSize();
    TransactionCacheSize(const TransactionCacheSize&) = delete;
    TransactionCacheSize& operator=(const TransactionCacheSize&) = delete;

private:
    Database* _database;
    int32_t _saved = 0;
    bool _changed = false;
};

} // namespace ZDatabase
