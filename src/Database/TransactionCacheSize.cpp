/*
 * Raises a connection's page cache in the constructor and puts the earlier size back in the
 * destructor, so the database must outlive the object. The size wanted can be worked out
 * beforehand from the input's byte count.
 */
#include "Database/TransactionCacheSize.h"

#include "Database/Database.h"

#include <algorithm>
#include <sys/stat.h>

namespace ZDatabase {

namespace {
constexpr int64_t kDefaultKiB = 2000;
} // namespace

int64_t TransactionCacheSize::kibibytesForInput(uint64_t inputBytes, int64_t largestKiB)
{
    const int64_t largest = std::max(largestKiB, kDefaultKiB);
    // Whole KiB first: 1 MiB gives 1024 * 4 = 4096, while 100 KiB gives 400 and is raised to 2000.
    uint64_t wanted = inputBytes / 1024 * 4;
    return std::clamp<int64_t>(int64_t(std::min<uint64_t>(wanted, uint64_t(largest))), kDefaultKiB, largest);
}

uint64_t TransactionCacheSize::fileBytes(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? uint64_t(status.st_size) : 0;
}

TransactionCacheSize::TransactionCacheSize(Database* database, int64_t kibibytes) : _database(database)
{
    if (!_database)
        return;
    // Negative sizes are in KiB, positive ones in pages, as SQLite reads them.
    _saved = _database->intForQuery("PRAGMA cache_size;");
    // A size in pages becomes 0 here, so it is replaced whatever its amount.
    int64_t savedKiB = _saved < 0 ? -int64_t(_saved) : 0;
    if (_saved == 0 || (savedKiB != 0 && savedKiB >= kibibytes))
        return;
    _changed = _database->executeFormat("PRAGMA cache_size = -%lld;", static_cast<long long>(kibibytes));
}

TransactionCacheSize::~TransactionCacheSize()
{
    // The saved number keeps its sign, so pages return as pages and KiB as KiB.
    if (_changed)
        _database->executeFormat("PRAGMA cache_size = %d;", int(_saved));
}

} // namespace ZDatabase
