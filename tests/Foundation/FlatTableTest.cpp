#include "Foundation/Callbacks.h"
#include "Foundation/FlatTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>

using namespace ZFoundation;

namespace {

struct Entry {
    int64_t key = 0;
    int64_t value = 0;
};

// Keys are never 0: 0 marks an empty slot. `weak` piles keys into a few
// homes, so that runs are long, wrap past the array's end and erasing has
// to move entries back across them.
template <bool weak>
struct EntryTraits {
    static bool isEmpty(const Entry& entry) { return entry.key == 0; }
    static uint64_t hashOf(const Entry& entry) { return hashOf(entry.key); }
    static uint64_t hashOf(int64_t key)
    {
        return weak ? static_cast<uint64_t>(key % 5) * 0x3333333333333333ull : mixBits(static_cast<uint64_t>(key));
    }
};

template <bool weak>
class FlatTableRun : public ::testing::Test {
protected:
    using Table = FlatTable<Entry, EntryTraits<weak>>;

    static auto matching(int64_t key)
    {
        return [key](const Entry& entry) { return entry.key == key; };
    }
    const Entry* find(int64_t key) const { return table.find(EntryTraits<weak>::hashOf(key), matching(key)); }
    // Enters or replaces; true when the key was new.
    bool set(int64_t key, int64_t value)
    {
        bool inserted = false;
        Entry& entry = table.insert(EntryTraits<weak>::hashOf(key), matching(key), inserted);
        if (inserted)
            entry.key = key;
        entry.value = value;
        return inserted;
    }
    bool erase(int64_t key)
    {
        Entry* entry = table.find(EntryTraits<weak>::hashOf(key), matching(key));
        if (entry)
            table.erase(entry);
        return entry != nullptr;
    }

    // Random inserts, replacements and erasures over a small key range, so
    // that keys come back after erasure, checked step by step against a map.
    void runAgainstMap(unsigned seed, int steps, int64_t keyRange, int eraseEvery)
    {
        std::mt19937 random(seed);
        std::unordered_map<int64_t, int64_t> expected;
        size_t largest = 0;
        for (int step = 0; step < steps; ++step) {
            int64_t key = 1 + static_cast<int64_t>(random() % keyRange);
            if (static_cast<int>(random() % eraseEvery) == 0) {
                ASSERT_EQ(erase(key), expected.erase(key) == 1) << "step " << step;
            } else {
                int64_t value = static_cast<int64_t>(random());
                ASSERT_EQ(set(key, value), !expected.count(key)) << "step " << step;
                expected[key] = value;
            }
            ASSERT_EQ(table.count(), expected.size());
            ASSERT_LE(table.count() * 4, table.capacity() * 3);
            largest = std::max(largest, table.capacity());
            // Every key of the range, present or not, every so often.
            if (step % 97 == 0)
                for (int64_t k = 1; k <= keyRange; ++k) {
                    const Entry* entry = find(k);
                    auto it = expected.find(k);
                    ASSERT_EQ(entry != nullptr, it != expected.end()) << "key " << k << " step " << step;
                    if (entry) {
                        ASSERT_EQ(entry->value, it->second) << "key " << k;
                    }
                }
        }
        EXPECT_GE(largest, 4 * 16u) << "the run never made the table grow";
    }

    Table table{16};
};

using FlatTableWithMixedHashes = FlatTableRun<false>;
using FlatTableWithCollidingHashes = FlatTableRun<true>;

TEST_F(FlatTableWithMixedHashes, AgreesWithAMapThroughGrowthAndErasure)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        table.clear();
        runAgainstMap(seed, 20000, 600, 3);
    }
}

TEST_F(FlatTableWithCollidingHashes, AgreesWithAMapThroughGrowthAndErasure)
{
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        table.clear();
        runAgainstMap(seed, 6000, 120, 3);
    }
}

TEST_F(FlatTableWithMixedHashes, EmptiedGivesItsArrayBackAndGrowthCanLeaveEntriesBehind)
{
    for (int64_t key = 1; key <= 12; ++key)
        set(key, key * 10);
    EXPECT_EQ(table.capacity(), 16u);
    EXPECT_TRUE(table.needsGrowth());
    // Growth that keeps only the even keys doubles the array and drops the rest.
    table.grow([](const Entry& entry) { return entry.key % 2 == 0; });
    EXPECT_EQ(table.capacity(), 32u);
    EXPECT_EQ(table.count(), 6u);
    for (int64_t key = 1; key <= 12; ++key) {
        const Entry* entry = find(key);
        ASSERT_EQ(entry != nullptr, key % 2 == 0) << key;
        if (entry) {
            EXPECT_EQ(entry->value, key * 10);
        }
    }
    for (int64_t key = 2; key <= 12; key += 2)
        EXPECT_TRUE(erase(key));
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.capacity(), 0u);
    EXPECT_EQ(find(2), nullptr);
    EXPECT_FALSE(erase(2));
    EXPECT_TRUE(set(2, 1));
    EXPECT_EQ(table.capacity(), 16u);
}

} // namespace
