// Derived values: set on stored rows without making them modified, written
// by the next commit pass after its own rows and announced as updated rows
// whose changed column is the derived one.

#include "Database/Database.h"
#include "Database/QueryResult.h"
#include "Foundation/Set.h"
#include "Foundation/Value.h"
#include "support/ObjectDatabase.h"
#include "support/StatementLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::onNotification;
using DatabaseTest::str;

namespace {

// Gives the tests three stored tasks whose `big` column is NULL. Indexes 0, 1 and 2 of tasks are
// the rows 5, 6 and 7; the first two come from the sample and the third is inserted here.
class DerivedValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.storeSample());
        ASSERT_TRUE(data.db->executeFormat("INSERT INTO tasks (id, title, list_id) VALUES (7, 'c', 1);"));
        for (int64_t id : {5, 6, 7})
            tasks.push_back(data.db->objectWithID(id, data.tasks()));
        for (DBObject* task : tasks)
            ASSERT_TRUE(task);
    }
    // The test's own reference to the Value ends with this statement, yet later reads and the
    // commit still see the number, so callers need not keep it alive.
    bool derive(DBObject* task, int32_t value)
    {
        return data.db->setDerivedValue(task, str("big").get(), adopt(new Value(value)).get());
    }
    // Reads the table and not the objects, which shows whether a value has really been written. A
    // NULL is printed as the word NULL.
    std::string stored() { return data.rows("SELECT id, big FROM tasks ORDER BY id;"); }

    ObjectDatabase data;
    std::vector<DBObject*> tasks;
};

TEST_F(DerivedValueTest, RowsStayCleanAndAreWrittenByOnePassAsUpdatedInTheirColumn)
{
    ASSERT_TRUE(derive(tasks[0], 40));
    ASSERT_TRUE(derive(tasks[1], 41));
    // An ordinary change in the same commit, to contrast a modified row with the two that only
    // carry derived values.
    ObjectDatabase::set(tasks[2], "title", "renamed");
    EXPECT_EQ(tasks[0]->state(), DBObject::Clean);
    EXPECT_EQ(tasks[0]->intForKey(str("big").get()), 40);
    EXPECT_FALSE(tasks[0]->changedColumns());
    // Clean rows can still leave work for a commit, so the state of the objects alone does not
    // tell whether something is pending.
    EXPECT_TRUE(data.db->hasPendingObjects());

    int passes = 0;
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        ++passes;
        const Database::ObjectTable* updated = data.db->updatedObjects(data.tasks());
        // A failed ASSERT inside the lambda leaves only the lambda; the test goes on after the
        // commit.
        ASSERT_TRUE(updated);
        // Two derived rows and one renamed row are announced together.
        EXPECT_EQ(updated->count(), 3u);
        for (DBObject* task : {tasks[0], tasks[1]}) {
            EXPECT_TRUE(updated->containsObject(task));
            Set* columns = task->committedChangedColumns();
            ASSERT_TRUE(columns);
            EXPECT_EQ(columns->count(), 1u);
            EXPECT_TRUE(columns->containsObject(str("big").get()));
        }
        Set* renamed = tasks[2]->committedChangedColumns();
        ASSERT_TRUE(renamed);
        EXPECT_FALSE(renamed->containsObject(str("big").get()));
    });
    // The log has to be attached before the commit to see its statements.
    QuilloryTest::StatementLog log(data.db->connection());
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(passes, 1);
    // One UPDATE per derived row, setting nothing but `big`.
    EXPECT_EQ(log.countContaining("SET `big` = ? WHERE rowid = ?"), 2u);
    EXPECT_EQ(stored(), "5|40\n6|41\n7|NULL\n");
    EXPECT_FALSE(data.db->hasPendingObjects());
    // The announcement ends with its pass.
    EXPECT_FALSE(tasks[0]->committedChangedColumns());
}

TEST_F(DerivedValueTest, ARowBothSavedAndDerivedAnnouncesBothColumns)
{
    ObjectDatabase::set(tasks[0], "title", "renamed");
    ASSERT_TRUE(derive(tasks[0], 9));
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        Set* columns = tasks[0]->committedChangedColumns();
        ASSERT_TRUE(columns);
        EXPECT_TRUE(columns->containsObject(str("title").get()));
        // The row is saved for its title and then written for `big`, and the announcement joins
        // both columns.
        EXPECT_TRUE(columns->containsObject(str("big").get()));
        // The shared announcement of the other rows is not changed by it.
        EXPECT_EQ(tasks[1]->committedChangedColumns()->count(), 1u);
    });
    // This row has only a derived value, so its announcement must stay at one column while the
    // other row's grows to two.
    ASSERT_TRUE(derive(tasks[1], 9));
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(data.rows("SELECT title, big FROM tasks WHERE id = 5;"), "renamed|9\n");
}

TEST_F(DerivedValueTest, TheLastValueSetIsWrittenAndAnEqualValueWritesNothing)
{
    ASSERT_TRUE(derive(tasks[0], 3));
    // The 4 replaces the 3 before anything is written, so only the last value reaches the table.
    ASSERT_TRUE(derive(tasks[0], 4));
    // Back to the stored value after another one: still written.
    ASSERT_TRUE(derive(tasks[1], 8));
    // A null value stands for SQL NULL, which is what row 6 already holds in the file.
    ASSERT_TRUE(data.db->setDerivedValue(tasks[1], str("big").get(), nullptr));
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(stored(), "5|4\n6|NULL\n7|NULL\n");

    // Row 5 now stores 4, so setting 4 again succeeds but queues nothing, and the commit below
    // runs no pass and sends no notification.
    ASSERT_TRUE(derive(tasks[0], 4));
    EXPECT_FALSE(data.db->hasPendingObjects());
    int passes = 0;
    auto did = onNotification(data.db->didCommitNotification(), [&] { ++passes; });
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(passes, 0);
}

TEST_F(DerivedValueTest, RefusedWhereTheRowCannotBeWrittenByItself)
{
    // A new object has no stored row that an UPDATE by rowid could reach until it is committed.
    DBObject* fresh = data.newTask("new");
    DBObject* doomed = tasks[2];
    data.db->deleteObject(doomed);
    DBObject* link = data.db->createObject(data.links());
    struct Case {
        const char* what;
        DBObject* object;
        const char* key;
    };
    // Refusal is reported by the return value, including for a null object.
    for (const Case& c : {Case{"new row", fresh, "big"}, Case{"pending deletion", doomed, "big"},
                          Case{"link", link, "kind"}, Case{"no such column", tasks[0], "size"},
                          Case{"no object", nullptr, "big"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(data.db->setDerivedValue(c.object, str(c.key).get(), adopt(new Value(1)).get()));
    }
    // The NULL column reads as 0, so the refused call for `size` did not touch `big` on the same
    // object.
    EXPECT_EQ(tasks[0]->intForKey(str("big").get()), 0);
}

TEST_F(DerivedValueTest, ARowDeletedAfterItsValueWasSetIsNotWrittenAgain)
{
    ASSERT_TRUE(derive(tasks[0], 1));
    ASSERT_TRUE(derive(tasks[1], 2));
    // Deleting the row takes its waiting value out of the commit, while the value for row 6 is
    // still written.
    data.db->deleteObject(tasks[0]);
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(stored(), "6|2\n7|NULL\n");
}

TEST_F(DerivedValueTest, AFailedPassKeepsTheValuesForTheNextCommit)
{
    // Row 7 takes the code first, so giving row 6 the same code makes the commit fail.
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET code = 'taken' WHERE id = 7;"));
    ASSERT_TRUE(derive(tasks[0], 12));
    ObjectDatabase::set(tasks[1], "code", "taken");
    EXPECT_FALSE(data.db->commit());
    // Row 5 had no conflict of its own but is still NULL: a failed pass leaves no part of its work
    // in the file.
    EXPECT_EQ(stored(), "5|NULL\n6|NULL\n7|NULL\n");
    EXPECT_EQ(tasks[0]->intForKey(str("big").get()), 12);
    // Only the conflicting code is changed. The derived value is not set again, so the 12 written
    // next was kept from the failed commit.
    ObjectDatabase::set(tasks[1], "code", "free");
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(stored(), "5|12\n6|NULL\n7|NULL\n");
}

TEST_F(DerivedValueTest, ValuesSetWhileACommitIsAnnouncedAreWrittenByItsNextPass)
{
    ObjectDatabase::set(tasks[2], "title", "renamed");
    std::vector<size_t> updatedPerPass;
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        const Database::ObjectTable* updated = data.db->updatedObjects(data.tasks());
        updatedPerPass.push_back(updated ? updated->count() : 0);
        // Values are set during the first announcement only, so the second pass adds no further
        // work.
        if (updatedPerPass.size() == 1) {
            EXPECT_TRUE(derive(tasks[0], 70));
            EXPECT_TRUE(derive(tasks[1], 71));
        }
    });
    ASSERT_TRUE(data.db->commit());
    // The first pass announces the renamed row, the second the two derived rows, all within one
    // commit call.
    EXPECT_EQ(updatedPerPass, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(stored(), "5|70\n6|71\n7|NULL\n");
}

TEST_F(DerivedValueTest, DroppedCachesForgetTheValuesNotWrittenYet)
{
    ASSERT_TRUE(derive(tasks[0], 5));
    // Dropping the caches discards the waiting value, so the commit that follows succeeds with
    // nothing to write. The checks after it use the table and not the task pointers.
    data.db->dropAllCaches();
    EXPECT_FALSE(data.db->hasPendingObjects());
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(stored(), "5|NULL\n6|NULL\n7|NULL\n");
}

} // namespace
