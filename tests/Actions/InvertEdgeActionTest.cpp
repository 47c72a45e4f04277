// Reversing a link from a complete to an incomplete task makes the former
// source and the complete tasks behind it incomplete, after asking; the
// work runs through the animation closure and the command stays first in
// the queue until it has run.

#include "Actions/AddingActions.h"
#include "Actions/InvertEdgeAction.h"
#include "ActionsFixture.h"

#include <gtest/gtest.h>

using namespace ActionTest;
using ActionSupport::enabledTasks;
using ZFoundation::adopt;

// Puts four tasks, A to D, into one list, links them and checks what reversing the link from A to
// B does to tasks, links, queue, alerts and analytics. The links are made before the action is
// built, and Action::enqueue then runs it; with no closure given, the link is reversed by the time
// that call returns. The task references held here are let go before the base fixture replaces or
// takes down the database they came from.
class InvertEdgeActionTest : public ActionsFixture {
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        makeTasks();
    }
    void TearDown() override
    {
        made.clear();
        ActionsFixture::TearDown();
    }
    void makeTasks()
    {
        // Emptied first so that a second call, after a fresh database, starts again at index 0 and
        // t('A') finds the new A.
        made.clear();
        tasks = list("Tasks");
        for (const char* title : {"A", "B", "C", "D"})
            made.push_back(task(tasks, title));
        facade->commitChanges();
    }
    // The letter gives the index: 'A' is 0 and 'D' is 3. Nothing checks the range, so only A to D
    // work, and only after makeTasks().
    TaskWrapper* t(char name) { return made[size_t(name - 'A')].get(); }

    ListWrapper* tasks = nullptr;
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> made;
};

TEST_F(InvertEdgeActionTest, InvertingALinkOnACycleCollectsTheCompleteTasksOnceAndReversesIt)
{
    t('A')->setComplete(true);
    t('C')->setComplete(true);
    ZFoundation::ObjPtr<EdgeWrapper> ab = link(t('A'), t('B'));
    link(t('B'), t('C'));
    link(t('C'), t('A'));
    // Cleared after the setup so that the single commit counted below is the command's own.
    log.clear();

    alerts.script = {Kit::AlertFirstButtonReturn};
    auto action = adopt(new InvertEdgeAction(ab.get()));
    // The walk follows outgoing links from A: B is incomplete and left out but does not stop it, C
    // is complete and taken, and the link from C back to A does not list A twice.
    EXPECT_EQ(titles(action->tasksToUncomplete().tasks()), (std::vector<std::string>{"A", "C"}));
    Action::enqueue(action.get());

    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(utf8(alerts.last()->messageText()),
              "Are you sure you want to invert relationship and mark 2 tasks as incomplete?");
    EXPECT_EQ(utf8(alerts.last()->informativeText()),
              "In order to keep consistent dependencies we need to mark all tasks that depends from B as incomplete");
    EXPECT_EQ(alerts.last()->buttons()[0].identifier, "ButtonInvert");
    EXPECT_TRUE(ab->isDeleted());
    // B now leads to A by the reversed link and to C by its old one, while A has lost its only
    // outgoing link.
    EXPECT_EQ(titles(enabledTasks(t('B'))), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(enabledTasks(t('A')).empty());
    EXPECT_FALSE(t('A')->isComplete());
    EXPECT_FALSE(t('C')->isComplete());
    auto* revealed = dynamic_cast<EdgeWrapper*>(context->revealed.get());
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->from(), t('B'));
    EXPECT_EQ(count("commit"), 1u);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Invert Relationship"});
}

TEST_F(InvertEdgeActionTest, OnlyALinkFromACompleteToAnIncompleteTaskAsks)
{
    struct Case {
        const char* name;
        bool sourceComplete, targetComplete;
        std::vector<std::string> collected;
    };
    const Case cases[] = {
        {"both incomplete", false, false, {}},
        {"both complete", true, true, {}},
        {"incomplete to complete", false, true, {}},
        // D is complete behind incomplete C: collected too.
        {"complete to incomplete", true, false, {"A", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        freshDatabase();
        makeTasks();
        t('A')->setComplete(c.sourceComplete);
        t('B')->setComplete(c.targetComplete);
        // D is complete in each case, so the three empty results show that the two ends of the
        // link decide, not complete tasks further on.
        t('D')->setComplete(true);
        ZFoundation::ObjPtr<EdgeWrapper> ab = link(t('A'), t('B'));
        link(t('A'), t('C'));
        link(t('C'), t('D'));
        auto action = adopt(new InvertEdgeAction(ab.get()));
        EXPECT_EQ(titles(action->tasksToUncomplete().tasks()), c.collected);
    }
}

TEST_F(InvertEdgeActionTest, TheCommandStaysFirstUntilTheAnimationRunsTheWork)
{
    ZFoundation::ObjPtr<EdgeWrapper> ab = link(t('A'), t('B'));
    InvertEdgeAction::Work pending;
    // Storing the work in pending keeps it alive after the closure returns, which holds the
    // command in the queue and the tag command behind it. A is incomplete, so no alert has to be
    // answered first.
    Action::enqueue(adopt(new InvertEdgeAction(ab.get(), [&](InvertEdgeAction::Work work) { pending = work; })).get());
    Action::enqueue(adopt(new AddTagAction()).get());
    EXPECT_EQ(queue().count(), 2u);
    EXPECT_FALSE(ab->isDeleted());
    ASSERT_TRUE(pending);

    pending();
    EXPECT_TRUE(ab->isDeleted());
    EXPECT_EQ(enabledTasks(t('B')), std::vector<TaskWrapper*>{t('A')});
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Action/Invert Relationship", "Action/New Tag"}));
    pending = nullptr;
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(InvertEdgeActionTest, WorkThatIsDroppedOrComesTooLateFinishesWithoutChange)
{
    ZFoundation::ObjPtr<EdgeWrapper> ab = link(t('A'), t('B'));
    Action::enqueue(adopt(new InvertEdgeAction(ab.get(), [](InvertEdgeAction::Work) {})).get());
    EXPECT_TRUE(queue().isEmpty()) << "a closure that lets the work go unrun does not stall the queue";
    EXPECT_FALSE(ab->isDeleted());

    InvertEdgeAction::Work pending;
    Action::enqueue(adopt(new InvertEdgeAction(ab.get(), [&](InvertEdgeAction::Work work) { pending = work; })).get());
    // The link goes while the work still waits, so the work finds it deleted when it runs at last.
    facade->deleteObject(ab.get());
    facade->commitChanges();
    pending();
    EXPECT_TRUE(enabledTasks(t('B')).empty()) << "the deleted link is not brought back reversed";
    EXPECT_TRUE(enabledTasks(t('A')).empty());
    pending = nullptr;
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(analytics.events.empty());
}
