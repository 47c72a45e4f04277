// The tiles' disk cache: what reads as missing, the byte limit keeping the
// newest tiles, and writers and readers on several threads at once (a
// reader sees a whole tile or none; run under ThreadSanitizer too).

#include "Platform/Core/MapTileDiskCache.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::MapTileDiskCache;
using Platform::MapTileKey;

std::string tileBytes(char fill, size_t size = 1000) { return std::string(size, fill); }

void setWrittenSecondsAgo(const std::string& path, int seconds)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

TEST(MapTileDiskCache, ReadsBackWhatWasWrittenWithItsAgeAndRefusesWhatNoTileIs)
{
    DatabaseTest::TempFolder folder;
    MapTileDiskCache cache(folder.path() + "/tiles", 1 << 20);
    ASSERT_TRUE(cache.write({3, 5, 2}, tileBytes('a')));
    std::string path = folder.path() + "/tiles/3/5/2.tile";
    setWrittenSecondsAgo(path, 3600);
    auto entry = cache.read({3, 5, 2});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bytes, tileBytes('a'));
    EXPECT_NEAR(entry->ageSeconds, 3600, 60);
    // Written again: the new bytes, young again.
    ASSERT_TRUE(cache.write({3, 5, 2}, tileBytes('b', 10)));
    EXPECT_EQ(cache.read({3, 5, 2})->bytes, tileBytes('b', 10));
    EXPECT_LT(cache.read({3, 5, 2})->ageSeconds, 60);

    // A file too large for a tile (put there by something else) reads as missing.
    fs::create_directories(folder.path() + "/tiles/3/6");
    std::ofstream(folder.path() + "/tiles/3/6/2.tile") << tileBytes('c', MapTileDiskCache::maximumTileBytes + 1);
    const struct {
        const char* what;
        MapTileKey key;
        std::string bytes;
    } refused[] = {
        {"x outside the grid", {3, 8, 0}, tileBytes('d')},
        {"negative y", {3, 0, -1}, tileBytes('d')},
        {"zoom beyond the deepest", {MapTileDiskCache::maximumZoom + 1, 0, 0}, tileBytes('d')},
        {"empty", {3, 1, 1}, ""},
        {"larger than a tile", {3, 1, 2}, tileBytes('d', MapTileDiskCache::maximumTileBytes + 1)},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(cache.write(c.key, c.bytes)) << c.what;
        EXPECT_FALSE(cache.read(c.key)) << c.what;
    }
    EXPECT_FALSE(cache.read({3, 6, 2})) << "oversized file";
    EXPECT_FALSE(cache.read({3, 0, 0})) << "never written";
}

TEST(MapTileDiskCache, AWriteOverTheLimitRemovesTheOldestTilesDownToThreeQuarters)
{
    DatabaseTest::TempFolder folder;
    MapTileDiskCache cache(folder.path(), 10000);
    for (int x = 0; x < 9; ++x) {
        ASSERT_TRUE(cache.write({4, x, 0}, tileBytes('a')));
        // Older the smaller x: tile 0 was written 9 minutes ago.
        setWrittenSecondsAgo(folder.path() + "/4/" + std::to_string(x) + "/0.tile", 60 * (9 - x));
    }
    EXPECT_EQ(cache.storedBytes(), 9000u);
    // A leftover of a write that never finished goes too, once it is old.
    std::ofstream(folder.path() + "/4/0/1.tile.part-1-1") << "half";
    setWrittenSecondsAgo(folder.path() + "/4/0/1.tile.part-1-1", 3600);

    ASSERT_TRUE(cache.write({4, 9, 0}, tileBytes('b', 2000))); // 11000 > 10000
    EXPECT_LE(cache.storedBytes(), 7500u);
    EXPECT_GE(cache.storedBytes(), 6500u);
    EXPECT_TRUE(cache.read({4, 9, 0})) << "the newest stays";
    EXPECT_TRUE(cache.read({4, 8, 0}));
    EXPECT_FALSE(cache.read({4, 0, 0})) << "the oldest went first";
    EXPECT_FALSE(cache.read({4, 3, 0}));
    EXPECT_FALSE(fs::exists(folder.path() + "/4/0/1.tile.part-1-1"));
}

TEST(MapTileDiskCache, ReadersOnOtherThreadsSeeWholeTilesWhileWritersReplaceAndTrim)
{
    DatabaseTest::TempFolder folder;
    // Small enough that the writers trim over and over.
    MapTileDiskCache cache(folder.path(), 40000);
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 3; ++writer)
        threads.emplace_back([&cache, writer] {
            for (int round = 0; round < 60; ++round)
                cache.write({5, round % 20, writer % 2}, tileBytes(char('a' + round % 26), 1000 + 100 * writer));
        });
    for (int reader = 0; reader < 2; ++reader)
        threads.emplace_back([&cache, &torn] {
            for (int round = 0; round < 200; ++round)
                if (auto entry = cache.read({5, round % 20, round % 2})) {
                    char first = entry->bytes.front();
                    if (entry->bytes.find_first_not_of(first) != std::string::npos)
                        torn = true;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(torn);
    EXPECT_LE(cache.storedBytes(), 40000u + 2 * 1200u) << "held near its limit";
}

TEST(MapTileDiskCache, WritersReplacingTheSameTilesAtOnceKeepItsCountTrue)
{
    // Each replaced tile must be subtracted once: two writers that both
    // counted the old file before either renamed theirs over it would let
    // the disk grow past the limit unseen.
    DatabaseTest::TempFolder folder;
    MapTileDiskCache cache(folder.path(), 8000);
    std::atomic<int> ready{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&cache, &ready] {
            ++ready;
            while (ready < 4) {
            }
            for (int round = 0; round < 500; ++round)
                cache.write({6, round % 10, 0}, tileBytes('a', 1000));
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_LE(cache.storedBytes(), 8000u + 4 * 1000u) << "held near its limit";
    // One more write trims by what is really on disk.
    ASSERT_TRUE(cache.write({6, 0, 1}, tileBytes('b', 1000)));
    EXPECT_LE(cache.storedBytes(), 8000u + 1000u);
}

} // namespace
