// The full-hash index behind long hash chains: after any mix of additions
// and removals it finds exactly the members, also when many hashes collide
// or fall on few buckets, and it never changes a table's iteration order.

#include "Foundation/HashIndex.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace ZFoundation;

namespace {

struct Item {
    uint64_t hash;
    int value;
};

// Hashes drawn from few values (collisions), from multiples of a bucket
// count (one bucket), and spread (random).
struct HashShape {
    const char* name;
    uint64_t (*make)(std::mt19937_64&, int);
};

const HashShape kShapes[] = {
    {"colliding", [](std::mt19937_64& random, int) { return random() % 7; }},
    {"one bucket", [](std::mt19937_64&, int i) { return static_cast<uint64_t>(i) * 14336; }},
    {"spread", [](std::mt19937_64& random, int) { return random(); }},
};

} // namespace

TEST(HashIndex, FindsExactlyTheMembersAfterRandomAdditionsAndRemovals)
{
    for (const HashShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937_64 random(18);
        std::vector<Item> items(4000);
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            items[i] = {shape.make(random, i), i};
        HashIndex<Item> index(4);
        std::set<int> members;
        for (int step = 0; step < 20000; ++step) {
            Item& item = items[random() % items.size()];
            if (members.count(item.value)) {
                index.erase(&item);
                members.erase(item.value);
            } else {
                index.insert(&item);
                members.insert(item.value);
            }
            if (step % 1000 != 999)
                continue;
            for (Item& probe : items) {
                Item* found = index.find(probe.hash, [&](const Item* e) { return e->value == probe.value; });
                ASSERT_EQ(found, members.count(probe.value) ? &probe : nullptr) << "item " << probe.value;
            }
        }
    }
}

TEST(HashIndex, TablesKeepTheirOrderAndMembersWhenChainsGrowLong)
{
    // Keys that are multiples of 64 reach one bucket in 64 with 14,336
    // buckets, so the chains pass the index threshold early. A table of
    // the same keys in few buckets but without removals stays unindexed
    // long enough to serve as the order reference: the order must be
    // buckets ascending, newest first within a bucket.
    std::mt19937_64 random(15);
    HashTableFixed<int64_t> table;
    MapFixedToFixed<int64_t, int64_t> map;
    std::map<int64_t, int64_t> reference;
    std::vector<int64_t> added; // in order of (last) addition
    for (int step = 0; step < 30000; ++step) {
        int64_t key = static_cast<int64_t>(random() % 6000) * 64;
        if (reference.count(key) && random() % 3 == 0) {
            ASSERT_TRUE(table.removeObject(key));
            map.removeValueForKey(key);
            reference.erase(key);
            std::erase(added, key);
        } else if (!reference.count(key)) {
            ASSERT_TRUE(table.add(key));
            map.setValueForKey(key, key + 1);
            reference[key] = key + 1;
            added.push_back(key);
        }
    }
    ASSERT_EQ(table.count(), reference.size());
    for (int64_t key = 0; key < 6000 * 64; key += 32) {
        ASSERT_EQ(table.containsObject(key), reference.count(key) == 1) << key;
        int64_t value = 0;
        ASSERT_EQ(map.lookup(key, value), reference.count(key) == 1) << key;
        if (reference.count(key)) {
            ASSERT_EQ(value, key + 1);
        }
    }
    std::vector<int64_t> expected(added.rbegin(), added.rend());
    std::stable_sort(expected.begin(), expected.end(), [](int64_t a, int64_t b) {
        return static_cast<uint64_t>(a) % 14336 < static_cast<uint64_t>(b) % 14336;
    });
    std::vector<int64_t> order;
    for (int64_t key : table)
        order.push_back(key);
    EXPECT_EQ(order, expected);
}
