// The full-hash index behind long hash chains: after any mix of additions
// and removals it finds exactly the members, also when many hashes collide
// or fall on few buckets, and it never changes a table's iteration order.

#include "Foundation/HashIndex.h"
#include "Foundation/HashTable.h"
#include "Foundation/ForeignID.h"
#include "Foundation/Map.h"
#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Adds and removes keys made by key(i) for i below 3000 in a map of 64
// buckets (chains far past the index threshold), then checks that the map
// holds exactly the members, each with its value, in bucket order ascending,
// newest first within a bucket.
template <class Policy, class MakeKey>
void checkCrowdedMap(MakeKey key)
{
    std::mt19937_64 random(16);
    Map<Policy, FixedCallbacks<int64_t>> map(64);
    std::set<int> members;
    std::vector<int> added; // in order of (last) addition
    for (int step = 0; step < 12000; ++step) {
        int i = static_cast<int>(random() % 3000);
        if (members.count(i) && random() % 3 == 0) {
            ASSERT_TRUE(map.removeValueForKey(key(i)));
            members.erase(i);
            std::erase(added, i);
        } else if (!members.count(i)) {
            map.setValueForKey(key(i), i + 1);
            members.insert(i);
            added.push_back(i);
        }
    }
    ASSERT_EQ(map.count(), members.size());
    for (int i = 0; i < 3000; ++i) {
        int64_t value = 0;
        ASSERT_EQ(map.lookup(key(i), value), members.count(i) == 1) << i;
        if (members.count(i)) {
            ASSERT_EQ(value, i + 1);
        }
    }
    std::vector<int> expected(added.rbegin(), added.rend());
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return Policy::hash(key(a)) % 64 < Policy::hash(key(b)) % 64; });
    std::vector<int> order;
    for (auto& entry : map.entries())
        order.push_back(static_cast<int>(entry.value() - 1));
    EXPECT_EQ(order, expected);
}

} // namespace

// Entries of keys hashed from their own bits (numbers, link keys, addresses)
// remake the hash; entries of object keys keep it. Both kinds must find and
// order alike.
TEST(HashIndex, MapsOfEveryKeyKindKeepOrderAndMembersWhenChainsGrowLong)
{
    {
        SCOPED_TRACE("numbers");
        checkCrowdedMap<FixedCallbacks<int64_t>>([](int i) { return static_cast<int64_t>(i) * 64 + i % 5; });
    }
    {
        SCOPED_TRACE("link keys");
        checkCrowdedMap<ForeignIDCallbacks>([](int i) { return ForeignID(i % 40, -i); });
    }
    {
        SCOPED_TRACE("addresses");
        static int cells[3000];
        checkCrowdedMap<PointerCallbacks<int>>([](int i) { return &cells[i]; });
    }
    {
        SCOPED_TRACE("objects");
        std::vector<ObjPtr<Value>> values;
        for (int i = 0; i < 3000; ++i)
            values.push_back(adopt(new Value(static_cast<int64_t>(i) * 64)));
        checkCrowdedMap<ObjectCallbacks<Object>>([&](int i) { return static_cast<Object*>(values[i].get()); });
    }
}
