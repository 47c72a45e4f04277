// The completion decorator over all tasks: filtering only while locked
// with a non-zero mode, and the count changes it posts.

#include "Model/TaskContainerSupport.h"

#include "Foundation/String.h"
#include "Model/AllTasksContainer.h"
#include "Model/CompletionContainerDecorator.h"

#include <map>
#include <memory>

namespace {

using namespace TaskModelTest;
using QuilloryTest::ChangeRecorder;

// A decorator supporting sections reports sectioning with every change; a
// change during the decorated container's own adds its flags.
const char* const kOwnChange = "count sections";
const char* const kDuringCommit = "count content order sections";

class CompletionDecoratorTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        TaskList* home = list("Home", 1);
        TaskList* work = list("Work", 2);
        for (char name : std::string("ABCD")) {
            Task* t = task(std::string(1, name).c_str());
            t->setList(name < 'C' ? home : work);
            t->setComplete(name == 'B' || name == 'D');
            byName[name] = t;
        }
        ASSERT_TRUE(commit());
        all = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
        decorator = adopt(new CompletionContainerDecorator(all.get()));
        changes = std::make_unique<ChangeRecorder>(decorator.get());
    }
    void TearDown() override
    {
        changes.reset();
        decorator.reset();
        all.reset();
    }
    ObjPtr<AllTasksContainer> all;
    ObjPtr<CompletionContainerDecorator> decorator;
    std::unique_ptr<ChangeRecorder> changes;
    std::map<char, Task*> byName;
};

TEST_F(CompletionDecoratorTest, ModeZeroPassesEverythingThrough)
{
    decorator->lock();
    EXPECT_EQ(changes->take(), "");
    EXPECT_EQ(sections(decorator.get()), "Home: A B | Work: C D");
    byName['A']->setNotes(str("n").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes->take(), "count content order sections");
    decorator->unlock();
    EXPECT_EQ(changes->take(), "");
}

TEST_F(CompletionDecoratorTest, LockedIncompleteModeHidesCompletedTasksAndFollowsCompletion)
{
    decorator->setMode(-1);
    EXPECT_EQ(changes->take(), "") << "unlocked: nothing is filtered";
    decorator->lock();
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(sections(decorator.get()), "Home: A | Work: C");

    byName['C']->setComplete(true);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes->take(), kDuringCommit);
    EXPECT_EQ(sections(decorator.get()), "Home: A");

    // Visible rows unchanged, yet the decorated container reported a change.
    byName['A']->setNotes(str("n").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes->take(), kDuringCommit);

    decorator->unlock();
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(sections(decorator.get()), "Home: A B | Work: C D");
}

TEST_F(CompletionDecoratorTest, SwitchingModesWhileLockedSwapsTheVisibleRows)
{
    decorator->setMode(-1);
    decorator->lock();
    changes->take();
    std::string outOfScope;
    ZFoundation::ContainerRecord a = all->recordAtIndex(0);
    ZFoundation::ContainerRecord b = all->recordAtIndex(1);
    auto hook = DatabaseTest::onNotification(decorator->changeNotification(), [&] {
        outOfScope = std::string(decorator->isRecordOutOfScope(a) ? "A" : "") +
                     (decorator->isRecordOutOfScope(b) ? "B" : "");
    });
    decorator->setMode(1);
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(outOfScope, "A") << "the new mode hides the incomplete task";
    EXPECT_FALSE(decorator->isRecordOutOfScope(a));
    EXPECT_EQ(sections(decorator.get()), "Home: B | Work: D");

    decorator->setMode(0);
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(decorator->count(), 4u);
}

// Unfiltered, the decorator answers from the decorated container alone;
// changes meanwhile must show in the next filter and in what unlocking
// compares.
TEST_F(CompletionDecoratorTest, ChangesWhileUnfilteredReachTheNextFilterAndTheUnlock)
{
    decorator->lock();
    Task* e = task("E");
    e->setList(byName['A']->list());
    ASSERT_TRUE(commit());
    byName['A']->setComplete(true);
    ASSERT_TRUE(commit());
    changes->take();
    EXPECT_EQ(sections(decorator.get()), "Home: A B E | Work: C D");

    decorator->setMode(-1);
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(sections(decorator.get()), "Home: E | Work: C");
    decorator->setMode(0);
    EXPECT_EQ(changes->take(), kOwnChange);
    decorator->unlock();
    EXPECT_EQ(changes->take(), "") << "every row was shown";

    // Unlocked with a mode set, then locked: the filter starts from the rows
    // as they are now.
    decorator->setMode(1);
    byName['C']->setComplete(true);
    ASSERT_TRUE(commit());
    changes->take();
    decorator->lock();
    EXPECT_EQ(changes->take(), kOwnChange);
    EXPECT_EQ(sections(decorator.get()), "Home: A B | Work: C D");
    decorator->unlock();
    EXPECT_EQ(changes->take(), kOwnChange);
}

} // namespace
