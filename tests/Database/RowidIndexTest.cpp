#include "Database/DBObject.h"
#include "Database/RowidIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

// A row object whose ids the test sets as the database would.
class TestRow : public DBObject {
public:
    using DBObject::indexRowid;
    using DBObject::setIndexRowid;
    using DBObject::setRowid;
};

// An entity's id cache and rowid index, driven the way the database drives
// them, beside a plain map of what the index must answer.
class IndexedRows {
public:
    explicit IndexedRows(bool cachedByID) : index(cachedByID ? &byID : nullptr) {}

    // Cached under the id; an object that had the id before leaves the index.
    void cache(TestRow* row, int64_t id)
    {
        DBObject* previous = byID.valueForKey(id);
        if (previous && previous != row)
            unindex(static_cast<TestRow*>(previous));
        row->setRowid(id);
        byID.setValueForKey(id, row);
    }
    void uncache(TestRow* row)
    {
        unindex(row);
        if (byID.valueForKey(row->rowid()) == row)
            byID.removeValueForKey(row->rowid());
    }
    void indexUnder(TestRow* row, int64_t rowid)
    {
        index.setValueForKey(rowid, row);
        row->setIndexRowid(rowid);
        expected[rowid] = row;
    }
    void unindex(TestRow* row)
    {
        int64_t rowid = row->indexRowid();
        if (rowid == 0)
            return;
        if (index.valueForKey(rowid) == row) {
            index.removeValueForKey(rowid);
            expected.erase(rowid);
        }
        row->setIndexRowid(0);
    }
    // Whether every rowid up to `last` answers what the plain map holds.
    ::testing::AssertionResult agrees(int64_t last)
    {
        for (int64_t rowid = 1; rowid <= last; ++rowid) {
            auto it = expected.find(rowid);
            DBObject* want = it == expected.end() ? nullptr : it->second;
            if (index.valueForKey(rowid) != want)
                return ::testing::AssertionFailure() << "rowid " << rowid;
        }
        return ::testing::AssertionSuccess();
    }

    RowidIndex::IDMap byID;
    RowidIndex index;
    std::map<int64_t, DBObject*> expected;
};

std::vector<ObjPtr<TestRow>> makeRows(size_t count)
{
    std::vector<ObjPtr<TestRow>> rows;
    for (size_t i = 0; i < count; ++i)
        rows.push_back(adopt(new TestRow()));
    return rows;
}

} // namespace

TEST(RowidIndexTest, RowsUnderTheirOwnIdAreAnsweredByTheIdCacheAndOthersAreStored)
{
    IndexedRows rows(true);
    auto objects = makeRows(3);
    rows.cache(objects[0].get(), 5);
    rows.indexUnder(objects[0].get(), 5);
    // Read under a rowid that is not its id: stored.
    rows.cache(objects[1].get(), 6);
    rows.indexUnder(objects[1].get(), 60);
    EXPECT_EQ(rows.index.valueForKey(5), objects[0].get());
    EXPECT_EQ(rows.index.valueForKey(60), objects[1].get());
    EXPECT_EQ(rows.index.valueForKey(6), nullptr);
    EXPECT_EQ(rows.index.storedCount(), 1u);

    // Cached but never indexed: the id cache alone does not answer.
    rows.cache(objects[2].get(), 7);
    EXPECT_EQ(rows.index.valueForKey(7), nullptr);
}

TEST(RowidIndexTest, AnotherObjectTakingARowidKeepsItAfterTheIdCachesClaimantAndAfterItsOwnRemoval)
{
    IndexedRows rows(true);
    auto objects = makeRows(2);
    rows.cache(objects[0].get(), 5);
    rows.indexUnder(objects[0].get(), 5);
    rows.cache(objects[1].get(), 9);
    rows.indexUnder(objects[1].get(), 5);
    EXPECT_EQ(rows.index.valueForKey(5), objects[1].get());
    rows.unindex(objects[1].get());
    // The first object still claims 5 in the id cache, but was displaced.
    EXPECT_EQ(objects[0]->indexRowid(), 5);
    EXPECT_EQ(rows.index.valueForKey(5), nullptr);
    // Indexed again under its id, it is found again.
    rows.indexUnder(objects[0].get(), 5);
    EXPECT_EQ(rows.index.valueForKey(5), objects[0].get());
    EXPECT_EQ(rows.index.storedCount(), 0u);
}

// Random caching, indexing and removal, for an entity cached by id and for
// link rows (no id cache), over few rowids (shared, displaced, re-used) and
// over many (the table grows and shrinks).
TEST(RowidIndexTest, AnswersAsAPlainMapUnderRandomChanges)
{
    struct Case {
        bool cachedByID;
        int64_t rowids;
        size_t objects;
        int steps;
    };
    const Case cases[] = {{true, 24, 40, 6000}, {false, 24, 40, 6000}, {true, 3000, 2500, 20000},
                          {false, 3000, 2500, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "by id " << c.cachedByID << ", rowids " << c.rowids);
        IndexedRows rows(c.cachedByID);
        auto objects = makeRows(c.objects);
        std::mt19937 random(17);
        auto pick = [&](auto limit) { return std::uniform_int_distribution<decltype(limit)>(0, limit - 1)(random); };
        for (int step = 0; step < c.steps; ++step) {
            TestRow* row = objects[pick(c.objects)].get();
            int64_t id = 1 + pick(c.rowids);
            switch (pick(5)) {
            case 0:
            case 1:
                if (row->rowid() == 0)
                    rows.cache(row, id);
                // A row is indexed once read or saved: not indexed yet then.
                if (row->indexRowid() == 0)
                    rows.indexUnder(row, pick(4) == 0 || !c.cachedByID ? id : row->rowid());
                break;
            case 2:
                rows.unindex(row);
                break;
            case 3:
                if (row->rowid() != 0) {
                    rows.uncache(row);
                    row->setRowid(0);
                }
                break;
            default:
                if (row->rowid() == 0)
                    rows.cache(row, id);
                break;
            }
            if (step % 97 == 0 || c.rowids < 100) {
                ASSERT_TRUE(rows.agrees(c.rowids)) << "step " << step;
            }
        }
        ASSERT_TRUE(rows.agrees(c.rowids));
        // Once nothing is indexed, a look-up of each rowid leaves nothing stored.
        for (auto& object : objects)
            rows.unindex(object.get());
        EXPECT_TRUE(rows.agrees(c.rowids));
        EXPECT_EQ(rows.index.storedCount(), 0u);
    }
}
