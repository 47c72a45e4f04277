// A commit whose first pass saves its rows a slice at a time: the file
// holds nothing of it until its end, other commits are refused meanwhile,
// and a pass abandoned at any point leaves the file as it was and every
// object pending.

#include "support/DatabaseTestSupport.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::onNotification;
using Slice = Database::SliceResult;

namespace {

class SlicedCommitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.db->isOpen());
        list = data.newList("Home");
        for (int i = 0; i < 5; ++i)
            tasks.push_back(data.newTask(("t" + std::to_string(i)).c_str(), list));
    }
    // What another connection reads from the file.
    std::string inFile(const char* sql)
    {
        auto reader = DatabaseTest::openFixture(file, "objects.xml");
        return DatabaseTest::dump(reader.get(), sql);
    }
    bool allNew() const
    {
        bool all = list->state() == DBObject::New;
        for (DBObject* task : tasks)
            all = all && task->state() == DBObject::New;
        return all;
    }

    DatabaseTest::TempFolder folder;
    std::string file = folder.file("data.sqlite");
    ObjectDatabase data{file};
    DBObject* list = nullptr;
    std::vector<DBObject*> tasks;
    std::vector<std::string> events;
};

TEST_F(SlicedCommitTest, RowsSavedASliceAtATimeLandTogetherAtTheEnd)
{
    auto will = onNotification(data.db->willCommitNotification(), [&] { events.push_back("will"); });
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        events.push_back("did");
        EXPECT_EQ(data.db->insertedObjects(data.tasks())->count(), 5u);
    });
    ASSERT_EQ(data.db->beginSlicedCommit(), Slice::Saving);
    EXPECT_EQ(events, std::vector<std::string>{"will"});
    std::vector<Slice> slices;
    for (Slice slice = Slice::Saving; slice == Slice::Saving;) {
        slice = data.db->saveCommitSlice(2);
        slices.push_back(slice);
        // Between slices: the pass is open, nothing is in the file, other commits wait.
        EXPECT_TRUE(data.db->slicedCommitIsOpen());
        EXPECT_EQ(inFile("SELECT count(*) FROM tasks"), "0\n");
        EXPECT_FALSE(data.db->commit());
        EXPECT_FALSE(data.db->revert());
        EXPECT_EQ(data.db->beginSlicedCommit(), Slice::Failed);
    }
    // Six rows, two a slice.
    EXPECT_EQ(slices, (std::vector<Slice>{Slice::Saving, Slice::Saving, Slice::Written}));
    EXPECT_TRUE(allNew());
    EXPECT_EQ(data.db->endSlicedCommit(), Slice::Saved);
    EXPECT_FALSE(data.db->slicedCommitIsOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(inFile("SELECT count(*), count(DISTINCT list_id) FROM tasks"), "5|1\n");
    for (DBObject* task : tasks) {
        EXPECT_EQ(task->state(), DBObject::Clean);
        EXPECT_GT(task->rowid(), 0);
    }
    EXPECT_FALSE(data.db->hasPendingObjects());
    EXPECT_TRUE(data.db->commit());
}

TEST_F(SlicedCommitTest, AnAbandonedPassLeavesTheFileAsItWasAndEveryObjectPending)
{
    // Abandoned after so many slices of two rows (3: every row written).
    for (int slices : {0, 1, 3}) {
        SCOPED_TRACE(slices);
        events.clear();
        auto did = onNotification(data.db->didCommitNotification(), [&] {
            events.push_back("did");
            EXPECT_FALSE(data.db->insertedObjects(data.tasks()));
        });
        ASSERT_EQ(data.db->beginSlicedCommit(), Slice::Saving);
        for (int i = 0; i < slices; ++i)
            data.db->saveCommitSlice(2);
        data.db->abandonSlicedCommit();
        EXPECT_FALSE(data.db->slicedCommitIsOpen());
        EXPECT_EQ(events, std::vector<std::string>{"did"});
        EXPECT_EQ(inFile("SELECT count(*) FROM tasks"), "0\n");
        EXPECT_EQ(data.rows("SELECT count(*) FROM lists"), "0\n");
        EXPECT_TRUE(allNew());
        // Ending an abandoned pass saves nothing.
        EXPECT_EQ(data.db->endSlicedCommit(), Slice::Failed);
    }
    // A plain commit saves them all afterwards.
    EXPECT_TRUE(data.db->commit());
    EXPECT_EQ(inFile("SELECT count(*) FROM tasks"), "5\n");
}

TEST_F(SlicedCommitTest, HeldCommitsAreRefusedUntilLetGo)
{
    data.db->setCommitsHeld(true);
    EXPECT_FALSE(data.db->commit());
    EXPECT_FALSE(data.db->revert());
    EXPECT_EQ(data.db->beginSlicedCommit(), Slice::Failed);
    EXPECT_TRUE(allNew());
    data.db->setCommitsHeld(false);
    EXPECT_TRUE(data.db->commit());
    EXPECT_EQ(inFile("SELECT count(*) FROM tasks"), "5\n");
    // With nothing pending a sliced commit has nothing to do.
    EXPECT_EQ(data.db->beginSlicedCommit(), Slice::Saved);
    EXPECT_FALSE(data.db->slicedCommitIsOpen());
}

} // namespace
