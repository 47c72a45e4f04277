// The saving order of a commit pass, checked against a walk of the caches
// and the temporary graph: random rounds of new, changed and deleted rows,
// links re-keyed at commit, references in both directions and cycles, and
// a pass of more objects than the ordering's buckets.

#include "Database/DBObjectCache.h"
#include "Database/SavingOrder.h"
#include "support/ObjectDatabase.h"
#include "support/ObjectRounds.h"

#include <gtest/gtest.h>

namespace ZDatabase {

struct DatabaseTestAccess {
    // The pending objects as a walk over a copy of every cache map finds them.
    static std::vector<DBObject*> walk(Database& db)
    {
        std::vector<DBObject*> out;
        auto append = [&](const auto& map) {
            std::vector<DBObject*> bucketMembers;
            uint64_t bucket = UINT64_MAX;
            auto flush = [&] {
                out.insert(out.end(), bucketMembers.rbegin(), bucketMembers.rend());
                bucketMembers.clear();
            };
            for (auto& entry : map.entries()) {
                uint64_t entryBucket = decltype(hashOf(map))::hash(entry.key()) % map.bucketCount();
                if (entryBucket != bucket) {
                    flush();
                    bucket = entryBucket;
                }
                if (entry.value()->isPending())
                    bucketMembers.push_back(entry.value());
            }
            flush();
        };
        for (auto& entity : db._cache->allObjectsByRowid().entries())
            append(*entity.value());
        for (auto& entity : db._cache->allObjectsByForeignID().entries())
            append(*entity.value());
        return out;
    }
    static const PendingObjects* pending(Database& db) { return &db._pendingObjects; }
    static std::vector<DBObject*> collected(Database& db)
    {
        std::vector<DBObject*> pending(db._pendingObjects.begin(), db._pendingObjects.end());
        db.sortInCacheOrder(pending);
        return pending;
    }

private:
    template <class K, class V>
    static K hashOf(const ZFoundation::Map<K, V>&);
};

} // namespace ZDatabase

namespace {

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::Rounds;

std::vector<DBObject*> raw(const std::vector<ObjPtr<DBObject>>& objects)
{
    std::vector<DBObject*> out;
    for (const auto& o : objects)
        out.push_back(o.get());
    return out;
}

TEST(SavingOrder, FollowsTheCachesAndTheGraphThroughRandomCommits)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        ObjectDatabase data;
        Rounds rounds(data, seed);
        for (int round = 0; round < 12; ++round) {
            rounds.changeSome(data, 40);
            std::vector<DBObject*> collected = DatabaseTestAccess::collected(*data.db);
            ASSERT_EQ(collected, DatabaseTestAccess::walk(*data.db));
            ASSERT_EQ(raw(savingOrder(collected)), raw(savingOrderThroughGraph(collected)));
            // Numbered through the pending list instead of a hash: the same order.
            ASSERT_EQ(raw(savingOrder(collected, DatabaseTestAccess::pending(*data.db))),
                      raw(savingOrderThroughGraph(collected)));
            ASSERT_TRUE(data.db->commit());
            EXPECT_TRUE(DatabaseTest::dump(data.db.get(), "PRAGMA foreign_key_check;").empty());
            EXPECT_TRUE(DatabaseTestAccess::collected(*data.db).empty());
            rounds.forgetDeleted();
        }
    }
}

TEST(SavingOrder, AnObjectListedTwiceIsOrderedAsTheGraphOrdersIt)
{
    // The flat order numbers each object once; a list that repeats objects
    // (after their referrers, or next to themselves) takes the graph's order.
    ObjectDatabase data;
    Rounds rounds(data, 7);
    rounds.changeSome(data, 40);
    std::vector<DBObject*> collected = DatabaseTestAccess::collected(*data.db);
    ASSERT_GE(collected.size(), 4u);
    for (std::vector<size_t> repeats : {std::vector<size_t>{0}, {collected.size() - 1, 0}, {1, 1, 2}}) {
        std::vector<DBObject*> listed = collected;
        for (size_t i : repeats)
            listed.push_back(collected[i]);
        EXPECT_EQ(raw(savingOrder(listed)), raw(savingOrderThroughGraph(listed)));
        EXPECT_EQ(raw(savingOrder(listed, DatabaseTestAccess::pending(*data.db))), raw(savingOrderThroughGraph(listed)));
    }
}

TEST(SavingOrder, APassLargerThanTheOrderingBucketsKeepsTheGraphsOrder)
{
    // 15,000 tasks, some under a parent: vertex numbers pass both the vertex
    // table's 10,240 and the ordering's 14,336 buckets.
    ObjectDatabase data;
    std::vector<DBObject*> tasks;
    for (int i = 0; i < 15000; ++i) {
        DBObject* task = data.newTask("t");
        if (i % 3 == 0 && !tasks.empty())
            task->setRelatedObject(tasks[(i * 7919) % tasks.size()], data.relationship("task", "parent"));
        tasks.push_back(task);
    }
    std::vector<DBObject*> collected = DatabaseTestAccess::collected(*data.db);
    ASSERT_EQ(collected, DatabaseTestAccess::walk(*data.db));
    EXPECT_EQ(raw(savingOrder(collected)), raw(savingOrderThroughGraph(collected)));
    EXPECT_EQ(raw(savingOrder(collected, DatabaseTestAccess::pending(*data.db))),
              raw(savingOrderThroughGraph(collected)));
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(data.db->intForQuery("SELECT COUNT(*) FROM tasks;"), 15000);
}

} // namespace
