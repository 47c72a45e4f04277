// A large transaction with a cache sized for it writes its pages about
// once, not over and over; the connection's own cache size comes back after.
#include "Database/Database.h"
#include "Database/TransactionCacheSize.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using ZDatabase::TransactionCacheSize;

TEST(TransactionCacheSize, SizesFollowTheInputWithinBounds)
{
    const std::pair<uint64_t, int64_t> cases[] = {
        {0, 2000}, {100 << 10, 2000}, {5'511'020, 21'524}, {64ull << 20, 262'144}, {1ull << 40, 262'144}};
    for (auto [bytes, kibibytes] : cases)
        EXPECT_EQ(TransactionCacheSize::kibibytesForInput(bytes), kibibytes) << bytes;
    DatabaseTest::TempFolder folder;
    EXPECT_EQ(TransactionCacheSize::fileBytes(folder.path()), 0u);
    EXPECT_EQ(TransactionCacheSize::fileBytes(folder.file("missing")), 0u);
}

TEST(TransactionCacheSize, SizesStayWithinTheCallersBound)
{
    struct Case {
        uint64_t bytes;
        int64_t largest;
        int64_t kibibytes;
    };
    const Case cases[] = {{64ull << 20, TransactionCacheSize::kXMLImportLargestKiB, 131'072},
                          {64ull << 20, TransactionCacheSize::kGraphMLImportLargestKiB, 65'536},
                          {64ull << 20, TransactionCacheSize::kMergeLargestKiB, 16'384},
                          {2ull << 20, TransactionCacheSize::kMergeLargestKiB, 8'192},
                          {100 << 10, TransactionCacheSize::kMergeLargestKiB, 2000},
                          // A bound below SQLite's default leaves the default.
                          {64ull << 20, 100, 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(TransactionCacheSize::kibibytesForInput(c.bytes, c.largest), c.kibibytes)
            << c.bytes << " within " << c.largest;
}

namespace {

// Bytes this process has handed to write calls so far.
uintmax_t bytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uintmax_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

// The bytes one transaction of single-row inserts in random index order
// writes into a new file, about 10 MB of pages, with the cache `kibibytes`
// (0: the connection's own).
uintmax_t logBytesOfOneLargeTransaction(const std::string& path, int64_t kibibytes)
{
    auto db = DatabaseTest::openFixture(path);
    EXPECT_TRUE(db->isOpen());
    EXPECT_TRUE(db->executeFormat("CREATE TABLE bulk (id INTEGER PRIMARY KEY, a TEXT, b TEXT);"));
    EXPECT_TRUE(db->executeFormat("CREATE INDEX bulk_a ON bulk (a);"));
    EXPECT_TRUE(db->executeFormat("CREATE INDEX bulk_b ON bulk (b);"));
    const int32_t own = db->intForQuery("PRAGMA cache_size;");
    uintmax_t before = 0, after = 0;
    {
        std::optional<TransactionCacheSize> cache;
        if (kibibytes) {
            cache.emplace(db.get(), kibibytes);
            EXPECT_EQ(db->intForQuery("PRAGMA cache_size;"), -kibibytes);
            // A cache already large enough is left as it is.
            TransactionCacheSize inner(db.get(), 1024);
            EXPECT_EQ(db->intForQuery("PRAGMA cache_size;"), -kibibytes);
        }
        // Inside a savepoint, as a commit pass runs inside an import's.
        before = bytesWritten();
        EXPECT_TRUE(db->executeFormat("SAVEPOINT bulk;"));
        EXPECT_TRUE(db->executeFormat("SAVEPOINT pass;"));
        for (int i = 0; i < 40000; ++i)
            db->executeFormat("INSERT INTO bulk (a, b) VALUES (hex(randomblob(32)), hex(randomblob(48)));");
        EXPECT_TRUE(db->executeFormat("RELEASE pass;"));
        EXPECT_TRUE(db->executeFormat("RELEASE bulk;"));
        after = bytesWritten();
    }
    EXPECT_EQ(db->intForQuery("PRAGMA cache_size;"), own);
    return after - before;
}

} // namespace

TEST(TransactionCacheSize, ALargeTransactionWritesItsPagesAboutOnceAndTheSizeComesBack)
{
    DatabaseTest::TempFolder folder;
    uintmax_t spilled = logBytesOfOneLargeTransaction(folder.file("default.sqlite"), 0);
    uintmax_t sized = logBytesOfOneLargeTransaction(folder.file("sized.sqlite"), 64 * 1024);
    EXPECT_GT(spilled, 2 * sized) << "bytes written with the default cache " << spilled << ", sized " << sized;
}
