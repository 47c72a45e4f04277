// The pool behind hash tables and maps: places are reused, never shared,
// and every entry is destroyed exactly once.

#include "Foundation/EntryPool.h"
#include "Foundation/Map.h"
#include "Foundation/Set.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace ZFoundation;

namespace {

struct Counted {
    int value;
    int* destroyed;
    ~Counted() { ++*destroyed; }
};

} // namespace

TEST(EntryPool, ReusesFreedPlacesAndNeverHandsOutOneTwice)
{
    int destroyed = 0;
    EntryPool<Counted> pool;
    std::vector<Counted*> live;
    for (int i = 0; i < 3000; ++i)
        live.push_back(pool.make(i, &destroyed));
    std::set<Counted*> distinct(live.begin(), live.end());
    EXPECT_EQ(distinct.size(), live.size());
    std::set<Counted*> freed;
    for (size_t i = 0; i < live.size(); i += 2) {
        freed.insert(live[i]);
        pool.destroy(live[i]);
    }
    EXPECT_EQ(destroyed, 1500);
    for (int i = 0; i < 1500; ++i) {
        Counted* again = pool.make(-i, &destroyed);
        EXPECT_EQ(freed.erase(again), 1u) << "not a freed place: " << i;
    }
    for (size_t i = 1; i < live.size(); i += 2)
        EXPECT_EQ(live[i]->value, static_cast<int>(i)) << "overwritten";
}

TEST(EntryPool, MapsReleaseTheirValuesOnRemovalAndClear)
{
    // Values are held once by the map; the test keeps its own reference.
    auto values = std::vector<ObjPtr<Set>>();
    MapFixedToTObject<int64_t, Set> map(16);
    for (int i = 0; i < 100; ++i) {
        values.push_back(adopt(new Set()));
        map.setValueForKey(i, values.back().get());
    }
    for (int i = 0; i < 100; i += 3)
        map.removeValueForKey(i);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(values[i]->retainCount(), i % 3 == 0 ? 1 : 2);
    map.removeAllObjects();
    for (auto& value : values)
        EXPECT_EQ(value->retainCount(), 1);
    // Pointer maps drop their entries without visiting them.
    MapPointerToPointer<Set, Set> pointers(4);
    for (auto& value : values)
        pointers.setValueForKey(value.get(), value.get());
    pointers.removeAllObjects();
    EXPECT_EQ(pointers.count(), 0u);
    EXPECT_EQ(pointers.valueForKey(values[0].get()), nullptr);
}

TEST(EntryPool, ClearingVisitsAndReleasesEachValueOnceInIterationOrder)
{
    // Clearing hands the values over some entries behind its walk: counts
    // around that lag, and crowded buckets, must still see every value once.
    for (int count : {0, 1, 7, 8, 9, 100, 3000}) {
        std::vector<ObjPtr<Set>> values;
        MapFixedToTObject<int64_t, Set> map(count > 1000 ? 25 : 16);
        for (int i = 0; i < count; ++i) {
            values.push_back(adopt(new Set()));
            map.setValueForKey(i * 7, values.back().get());
        }
        std::vector<Set*> expected;
        for (const auto& entry : map.entries())
            expected.push_back(entry.value());
        std::vector<Set*> visited;
        map.removeAllObjects([&](Set* value) {
            // Not yet released when visited.
            EXPECT_EQ(value->retainCount(), 2);
            visited.push_back(value);
        });
        EXPECT_EQ(visited, expected) << count << " values";
        EXPECT_EQ(map.count(), 0u);
        for (auto& value : values)
            EXPECT_EQ(value->retainCount(), 1) << count << " values";
        // Cleared without a visit, as when freed.
        for (int i = 0; i < count; ++i)
            map.setValueForKey(i, values[i].get());
        map.removeAllObjects();
        for (auto& value : values)
            EXPECT_EQ(value->retainCount(), 1) << count << " values";
    }
}

TEST(EntryPool, ReservedEntriesLieOneAfterAnother)
{
    int destroyed = 0;
    for (size_t before : {0, 3, 5000}) {
        EntryPool<Counted> pool;
        for (size_t i = 0; i < before; ++i)
            pool.make(-1, &destroyed);
        pool.reserve(3000);
        Counted* first = pool.make(0, &destroyed);
        for (int i = 1; i < 3000; ++i)
            EXPECT_EQ(pool.make(i, &destroyed), first + i) << before << " made before, entry " << i;
    }
}
