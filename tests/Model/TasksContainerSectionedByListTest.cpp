// Task containers sectioned by list: sections, the list-title hook, the
// all-tasks container's order and its re-query on every concerning commit.

#include "Model/TaskContainerSupport.h"

#include "Database/Entity.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Model/AllTasksContainer.h"
#include "Model/TaskSortDescriptors.h"

namespace {

using namespace TaskModelTest;
using DatabaseTest::StatementCounter;
using QuilloryTest::ChangeRecorder;

using TitleFollowingContainer = BaseAnalysisContainer<TasksContainerSectionedByList>;

// Checks how task containers group tasks into sections by list and what they report after a
// commit. Every fixture test starts from five committed tasks: A and B in the first list, C and D
// in the second, E in none. sections() renders a container as text, with "-" for the section
// without a list, and ChangeRecorder collects the events since its last take(). One container
// follows list titles without a query, while the all-tasks container reads everything again after
// a task commit.
class SectionedByListTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        first = list("First", 1);
        second = list("Second", 2);
        for (char name : std::string("ABCDE")) {
            Task* t = task(std::string(1, name).c_str());
            t->setList(name == 'C' || name == 'D' ? second : name == 'E' ? nullptr : first);
        }
        ASSERT_TRUE(commit());
    }
    TaskList* first = nullptr;
    TaskList* second = nullptr;
};

TEST_F(SectionedByListTest, RetitlingAListRetitlesItsSectionWithoutReadingRows)
{
    auto container = adopt((new TitleFollowingContainer())->init(db()));
    ASSERT_EQ(sections(container.get()), "-: E | First: A B | Second: C D");
    ChangeRecorder recorder(container.get());
    second->setTitle(str("Later").get());
    ASSERT_TRUE(commit());
    // Neither "count" nor "order" appears: a new title moves no task, it only changes what a
    // section shows.
    EXPECT_EQ(recorder.take(), "content sections");
    // Started after the commit, so the UPDATE of the list is not counted, only what rendering the
    // sections might run.
    StatementCounter statements(db()->connection());
    EXPECT_EQ(sections(container.get()), "-: E | First: A B | Later: C D");
    EXPECT_EQ(statements.count(), 0) << "the rows were read again";

    // An empty title shows the localized untitled name.
    first->setTitle(str("").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(recorder.take(), "content sections");
    EXPECT_EQ(sections(container.get()), "-: E | Untitled List: A B | Later: C D");

    // Another list key changes nothing; a tag does not concern it.
    first->setOrderWeight(5);
    ASSERT_TRUE(commit());
    // Weight 5 would put First behind Second with its 2, yet this container does not sort again
    // for it.
    EXPECT_EQ(recorder.take(), "quiet");
    tag("Home");
    ASSERT_TRUE(commit());
    EXPECT_EQ(recorder.take(), "quiet");
}

TEST_F(SectionedByListTest, SectionsFollowListIdentityAndCarryTheListRowid)
{
    second->setOrderWeight(1); // equal weights: the lists stay apart
    ASSERT_TRUE(commit());
    auto container = adopt((new TitleFollowingContainer())->init(db()));
    EXPECT_EQ(sections(container.get()), "-: E | First: A B | Second: C D");
    // The key is the list's rowid, not its title or weight, which is why two lists of weight 1
    // keep separate sections.
    auto* key = dynamic_cast<ZFoundation::Value*>(container->sectionAtIndex(1)->key());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->longLongValue(), first->rowid());
    auto* none = dynamic_cast<ZFoundation::Value*>(container->sectionAtIndex(0)->key());
    ASSERT_NE(none, nullptr);
    // SQLite numbers rows from 1 by default, so 0 for "no list" does not collide with a list.
    EXPECT_EQ(none->longLongValue(), 0);
}

TEST_F(SectionedByListTest, AllTasksComeByListThenGroupLayerAndIdAndReadAgainAfterEachTaskCommit)
{
    Task* a = nullptr;
    Task* b = nullptr;
    auto all = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
    ASSERT_NE(all, nullptr);
    // A and B are looked up through the container, as the fixture keeps no pointers to its tasks.
    for (uint64_t i = 0; i < all->count(); ++i) {
        Task* t = Task::ofRow(all->objectAtIndex(i));
        if (std::string(t->title()->utf8()) == "A")
            a = t;
        if (std::string(t->title()->utf8()) == "B")
            b = t;
    }
    link(b, a); // B enables A: B's layer comes first
    ASSERT_TRUE(commit());
    // Created after the link is committed, so the first take() below holds only the events of the
    // notes change.
    ChangeRecorder recorder(all.get());
    EXPECT_EQ(sections(all.get()), "-: E | First: B A | Second: C D");

    a->setNotes(str("n").get());
    ASSERT_TRUE(commit());
    // Notes affect neither order nor sections, yet all four events come, because the container
    // queries again instead of working out what changed.
    EXPECT_EQ(recorder.take(), "count content order sections");

    // A tag alone does not concern it.
    tag("Home");
    ASSERT_TRUE(commit());
    EXPECT_EQ(recorder.take(), "quiet");
}

TEST(TaskSortDescriptors, AllTasksOrderRowsByListWeightGroupLayerAndId)
{
    ZFoundation::SortDescriptors descriptors = AllTasksContainer().sortDescriptors();
    ASSERT_EQ(descriptors.count(), 4u);
    // Compared by pointer, so the container must use the shared descriptors. List weight comes
    // first to keep each list's tasks together, and the id comes last to settle ties.
    EXPECT_EQ(descriptors.at(0), TaskListOrderWeightSortDescriptor::shared());
    EXPECT_EQ(descriptors.at(3), ZFoundation::KVCSortDescriptor::shared("id"));
}

} // namespace
