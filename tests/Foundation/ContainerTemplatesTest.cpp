/*
 * Checks the hash table, map, vector and ForeignID hash through what a caller can observe:
 * iteration order, bucket ranges, what happens when an equal element or key is set again, and who
 * owns the contents. Ownership is read from retain counts. adopt() takes over the creator's
 * reference, so a count of 1 means the test alone holds the object, and a container that holds it
 * adds one. The tests share no containers, so they can run in any order.
 */
#include "Foundation/ForeignID.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"
#include "Foundation/String.h"
#include "Foundation/Vector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZFoundation;

// Fits tables whose elements convert to uint64_t. The result keeps iteration order, so comparing
// it also catches elements that are right but misplaced.
template <class Table>
static std::vector<uint64_t> elements(const Table& table)
{
    std::vector<uint64_t> out;
    for (uint64_t v : table)
        out.push_back(v);
    return out;
}

TEST(HashTable, IteratesBucketsAscendingNewestFirstWithinABucket)
{
    HashTableFixed<uint64_t> table(10);
    for (uint64_t v : {15, 3, 5, 25, 9})
        table.add(v);
    // Bucket 5 got 15, 5 and 25 in that order: newest first.
    EXPECT_EQ(elements(table), (std::vector<uint64_t>{3, 25, 5, 15, 9}));

    HashTableFixed<uint64_t>::Iterator it(table);
    std::vector<uint64_t> viaProtocol;
    // reset() puts the iterator before the first element, so next() has to return true before
    // current() is read.
    it.reset();
    while (it.next())
        viaProtocol.push_back(it.current());
    EXPECT_EQ(viaProtocol, elements(table));
    EXPECT_TRUE(it.isAtEnd());
}

TEST(HashTable, BucketRangeWidensAndNarrows)
{
    HashTableFixed<uint64_t> table(100);
    EXPECT_TRUE(table.bucketsRange().isEmpty());
    table.add(5);
    table.add(9);
    // A range is {first bucket, length}. Values 5 and 9 fill buckets 5 and 9, so the length is 9 -
    // 5 + 1 = 5, with the empty buckets between them counted in.
    EXPECT_EQ(table.bucketsRange(), (TRange{5, 5}));
    table.add(2);
    EXPECT_EQ(table.bucketsRange(), (TRange{2, 8}));
    table.removeObject(2);
    EXPECT_EQ(table.bucketsRange(), (TRange{5, 5}));
    table.removeObject(9);
    EXPECT_EQ(table.bucketsRange(), (TRange{5, 1}));
    table.removeObject(5);
    // With the last element gone there is no first bucket, so the location becomes kNotFound
    // instead of staying at 5.
    EXPECT_EQ(table.bucketsRange(), (TRange{TRange::kNotFound, 0}));
    EXPECT_EQ(table.count(), 0u);
    EXPECT_TRUE(elements(table).empty());
}

TEST(HashTable, RangeNarrowsAcrossEmptyPages)
{
    // Buckets far apart live in different pages; narrowing must skip the empty ones.
    HashTableFixed<uint64_t> table(14336);
    table.add(3);
    table.add(7000);
    table.add(14000);
    table.removeObject(14000);
    // Buckets 3 to 7000 give 7000 - 3 + 1 = 6998. Here the end had to come down from 14000;
    // removing 3 next makes the start climb to 7000.
    EXPECT_EQ(table.bucketsRange(), (TRange{3, 6998}));
    table.removeObject(3);
    EXPECT_EQ(table.bucketsRange(), (TRange{7000, 1}));
    EXPECT_EQ(elements(table), (std::vector<uint64_t>{7000}));
}

TEST(HashTable, EqualElementKeepsTheStoredOne)
{
    HashTableObject table;
    auto a = adopt(new String("same"));
    auto b = adopt(new String("same"));
    EXPECT_TRUE(table.add(a.get()));
    EXPECT_FALSE(table.add(b.get()));
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.member(b.get()), a.get());
    // The test and the table each hold a. The table turned b down, so it must not keep a reference
    // to it.
    EXPECT_EQ(a->retainCount(), 2);
    EXPECT_EQ(b->retainCount(), 1);
    // Removal goes by equality: passing b takes out a and gives up the table's reference to a.
    table.removeObject(b.get());
    EXPECT_EQ(a->retainCount(), 1);
}

TEST(HashTable, CopyAndEquality)
{
    HashTableFixed<int> a(7);
    // Fifty values in 7 buckets must share buckets, so the copy and the comparison have to follow
    // chains.
    for (int i = 0; i < 50; ++i)
        a.add(i);
    HashTableFixed<int> b(a);
    EXPECT_TRUE(a.isEqual(b));
    b.removeObject(3);
    EXPECT_FALSE(a.isEqual(b));
}

TEST(Map, SetAgainKeepsFirstKeyAndTakesNewValue)
{
    MapTObjectToTObject<String, String> map;
    auto key1 = adopt(new String("k"));
    auto key2 = adopt(new String("k"));
    auto v1 = adopt(new String("v1"));
    auto v2 = adopt(new String("v2"));
    map.setValueForKey(key1.get(), v1.get());
    map.setValueForKey(key2.get(), v2.get());
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.valueForKey(key2.get()), v2.get());
    // Setting an equal key replaces the value alone. The entry keeps key1, so key2 gains no
    // reference and v1 loses the map's.
    EXPECT_EQ(map.entriesBegin().key(), key1.get());
    EXPECT_EQ(v1->retainCount(), 1);
    EXPECT_EQ(key2->retainCount(), 1);

    // The same value again stays alive.
    map.setValueForKey(key1.get(), v2.get());
    EXPECT_EQ(v2->retainCount(), 2);
    map.removeAllObjects();
    EXPECT_EQ(v2->retainCount(), 1);
    EXPECT_EQ(key1->retainCount(), 1);
}

TEST(Map, OwnedPointerValuesAreDeletedOnReplaceButNotWhenSetAgain)
{
    // Static because a member function of a local class cannot use the automatic variables around
    // it. It is zeroed below so that a repeated run starts afresh.
    static int deleted = 0;
    struct Tracked {
        ~Tracked() { ++deleted; }
    };
    deleted = 0;
    {
        MapFixedToOwnPointer<int, Tracked> map(16);
        auto* a = new Tracked;
        map.setValueForKey(1, a);
        // Setting the pointer the map already owns must not delete it, or the entry would be left
        // dangling. Only a different pointer deletes the old value.
        map.setValueForKey(1, a);
        EXPECT_EQ(deleted, 0);
        map.setValueForKey(1, new Tracked);
        EXPECT_EQ(deleted, 1);
    }
    // The second Tracked goes with the map at the end of the scope.
    EXPECT_EQ(deleted, 2);
}

TEST(Map, Equality)
{
    using M = MapFixedToTObject<int, String>;
    M a, b;
    EXPECT_TRUE(a.isEqualToMap(b));
    a.setValueForKey(1, adopt(new String("x")).get());
    b.setValueForKey(1, adopt(new String("x")).get());
    // The two "x" values are separate String objects, so the maps compare values by content.
    EXPECT_TRUE(a.isEqualToMap(b));
    b.setValueForKey(2, adopt(new String("y")).get());
    // Every entry of a is also in b, so the comparison must notice the extra key 2 whichever map
    // it starts from.
    EXPECT_FALSE(a.isEqualToMap(b));
    EXPECT_FALSE(b.isEqualToMap(a));
}

TEST(Map, CStringKeysMatchByContent)
{
    Map<CStringCallbacks, FixedCallbacks<int>> map(64);
    map.setValueForKey("alpha", 1);
    // The copy lies at another address than the literal, so a lookup by pointer would miss it.
    std::string other = "alpha";
    EXPECT_EQ(map.valueForKey(other.c_str()), 1);
    EXPECT_FALSE(map.containsKey("beta"));
}

TEST(ForeignID, HashPutsTheFirstIdInTheHighWord)
{
    // The sum matters for negative ids: OR-ing -1 into the low part would set every bit and give
    // sources 3 and 4 the same hash.
    EXPECT_EQ(ForeignIDCallbacks::hash(ForeignID(1, 2)), (uint64_t(1) << 32) + 2);
    // Links into one new (temporary, negative) row keep their sources apart.
    for (int64_t target : {int64_t(-1), int64_t(-7), int64_t(5)})
        EXPECT_NE(ForeignIDCallbacks::hash(ForeignID(3, target)), ForeignIDCallbacks::hash(ForeignID(4, target)))
            << target;
    EXPECT_TRUE(ForeignIDCallbacks::equal(ForeignID(1, 2), ForeignID(1, 2)));
    EXPECT_FALSE(ForeignIDCallbacks::equal(ForeignID(1, 2), ForeignID(2, 1)));
}

TEST(Vector, InsertRemoveMoveAndRetain)
{
    VectorObject v;
    auto a = adopt(new String("a"));
    auto b = adopt(new String("b"));
    auto c = adopt(new String("c"));
    v.append(a.get());
    v.append(b.get());
    v.insertAtIndex(c.get(), 0);
    EXPECT_EQ(v[0], c.get());
    EXPECT_EQ(v[2], b.get());
    EXPECT_EQ(c->retainCount(), 2);
    // The second index is the place after the move: c a b becomes a b c.
    v.moveValue(0, 2);
    EXPECT_EQ(v[0], a.get());
    EXPECT_EQ(v[2], c.get());
    v.removeAtIndex(0);
    EXPECT_EQ(v.count(), 2u);
    EXPECT_EQ(a->retainCount(), 1);
    VectorObject copy(v);
    // The test, v and the copy each hold b.
    EXPECT_EQ(b->retainCount(), 3);
}

TEST(HashTable, CrowdedBucketsKeepTheirOrderAndFindEveryElement)
{
    // 25 nominal buckets and thousands of elements: lookups go through the
    // full-hash index, iteration still follows the chains.
    HashTableFixed<uint64_t> table(25);
    std::vector<std::vector<uint64_t>> chains(25);
    for (uint64_t v = 0; v < 5000; ++v) {
        table.add(v * 7);
        // Models the expected order: a new value goes to the front of the chain for its remainder
        // by 25, and the chains are then joined in bucket order.
        chains[(v * 7) % 25].insert(chains[(v * 7) % 25].begin(), v * 7);
    }
    EXPECT_FALSE(table.add(70));
    std::vector<uint64_t> expected;
    for (auto& chain : chains)
        expected.insert(expected.end(), chain.begin(), chain.end());
    EXPECT_EQ(elements(table), expected);
    // Takes out every second value, so 0 goes, 7 stays and 2500 remain.
    for (uint64_t v = 0; v < 5000; v += 2)
        EXPECT_TRUE(table.removeObject(v * 7));
    EXPECT_EQ(table.count(), 2500u);
    EXPECT_FALSE(table.containsObject(0));
    EXPECT_TRUE(table.containsObject(7));
    table.removeAllObjects();
    // Clearing must empty the lookup index as well as the chains, and leave the table fit for
    // adding again.
    EXPECT_FALSE(table.containsObject(7));
    table.add(7);
    EXPECT_TRUE(table.containsObject(7));
}
