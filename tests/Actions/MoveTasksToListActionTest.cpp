// A task with links is moved only after a warning, since the move deletes
// its links; one without links moves at once; its own list does nothing.

#include "Actions/MoveTasksToListAction.h"
#include "ActionsFixture.h"

#include <gtest/gtest.h>

using namespace ActionTest;
using ZFoundation::adopt;

// Moves a task from the list Home to the list Away through the action queue and checks which
// alerts appear, which list the task ends in and which events are sent. The warning depends on the
// main window, which is shared state outside the fixture: it is set once the base fixture has made
// its window and cleared again before that window goes. Alert answers are either scripted before
// the command is enqueued or given afterwards to a sheet left open.
class MoveTasksToListActionTest : public ActionsFixture {
protected:
    void SetUp() override
    {
        ActionsFixture::SetUp();
        setMainWindow(window.get());
    }
    void TearDown() override
    {
        setMainWindow(nullptr);
        ActionsFixture::TearDown();
    }
};

TEST_F(MoveTasksToListActionTest, TheWarningComesExactlyWhenTheTaskHasLinks)
{
    struct Case {
        const char* name;
        bool incoming, outgoing, toOwnList;
        long answer;
        bool warned, moved;
    };
    // An answer of 0 means that no alert is expected and none is scripted. The task in the
    // own-list case has a link, so it shows that the list is compared before any warning is given.
    const Case cases[] = {
        {"no links", false, false, false, 0, false, true},
        {"its own list", true, false, true, 0, false, false},
        {"only incoming links, confirmed", true, false, false, Kit::AlertFirstButtonReturn, true, true},
        {"only outgoing links, confirmed", false, true, false, Kit::AlertFirstButtonReturn, true, true},
        {"links, cancelled", true, true, false, Kit::AlertSecondButtonReturn, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDatabase();
        ListWrapper* home = list("Home");
        ListWrapper* away = list("Away");
        ZFoundation::ObjPtr<TaskWrapper> moving = task(home, "Moving");
        TaskWrapper* other = task(home, "Other");
        facade->commitChanges();
        if (c.incoming)
            link(other, moving.get());
        if (c.outgoing)
            link(moving.get(), other);
        // The records outlive one pass of the loop, so they are emptied for the counts below to
        // cover this case alone.
        analytics.events.clear();
        alerts.shown.clear();
        if (c.answer)
            alerts.script = {c.answer};
        Action::enqueue(adopt(new MoveTasksToListAction(moving.get(), c.toOwnList ? home : away)).get());
        EXPECT_EQ(alerts.shown.size(), c.warned ? 1u : 0u);
        EXPECT_EQ(moving->list(), c.moved ? away : home);
        EXPECT_EQ(analytics.events.size(), c.moved ? 1u : 0u);
        if (c.moved) {
            EXPECT_TRUE(ActionSupport::prerequisiteTasks(moving.get()).empty());
            EXPECT_TRUE(ActionSupport::enabledTasks(moving.get()).empty());
        }
        if (c.warned) {
            EXPECT_EQ(utf8(alerts.last()->messageText()), "Move ?Moving? to ?Away??");
            EXPECT_EQ(utf8(alerts.last()->informativeText()), "Its links to other tasks of ?Home? will be deleted.");
            EXPECT_EQ(alerts.last()->buttons()[0].identifier, "ButtonMove");
        }
    }
}

TEST_F(MoveTasksToListActionTest, TheWarningStacksOnASheetAlreadyOnTheMainWindowOrRunsModalWithoutOne)
{
    ListWrapper* home = list("Home");
    ListWrapper* away = list("Away");
    ZFoundation::ObjPtr<TaskWrapper> moving = task(home, "Moving");
    link(task(home, "Other"), moving.get());

    auto earlier = adopt(new Kit::Alert());
    // This sheet stays open, so the warning that follows has to go over it and becomes the second
    // alert shown.
    earlier->beginSheetModalForWindow(window.get(), [](long) {});
    Action::enqueue(adopt(new MoveTasksToListAction(moving.get(), away)).get());
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].over, earlier.get());
    // The upper sheet is answered before the lower one. Cancelling leaves the task in Home with
    // its link, so the second half still gets a warning.
    alerts.answer(Kit::AlertSecondButtonReturn);
    earlier->finishSheet(Kit::AlertFirstButtonReturn);

    setMainWindow(nullptr);
    // Scripted beforehand because a modal alert needs its answer while enqueue is still running.
    alerts.script = {Kit::AlertFirstButtonReturn};
    Action::enqueue(adopt(new MoveTasksToListAction(moving.get(), away)).get());
    EXPECT_TRUE(alerts.shown.back().modal);
    EXPECT_EQ(moving->list(), away);
}
