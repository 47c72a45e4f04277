// The queue runs one command at a time, in order; a command behind an open
// sheet waits and runs right after the answer.

#include "Actions/AddingActions.h"
#include "Actions/DeleteActions.h"
#include "ActionsFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ActionTest;
using QuilloryTest::note;
using ZFoundation::adopt;

namespace {

// Notes its name when performed and finishes at once, or when told.
class NotingAction : public Action {
public:
    // With `finishAtOnce` false the action stays unfinished after perform() until the test calls
    // finishNow().
    NotingAction(std::string name, bool finishAtOnce = true) : _name(std::move(name)), _finishAtOnce(finishAtOnce) {}
    void perform(ActionContext*) override
    {
        note("perform " + _name);
        if (_finishAtOnce)
            reportFinish();
    }
    void finishNow() { reportFinish(); }

private:
    std::string _name;
    bool _finishAtOnce;
};

} // namespace

class ActionQueueTest : public ActionsFixture {};

TEST_F(ActionQueueTest, SheetlessCommandsRunInsideTheirOwnEnqueueingCall)
{
    Action::enqueue(adopt(new NotingAction("first")).get());
    // Checked straight after enqueue: the command must have performed and finished before that
    // call returned.
    EXPECT_TRUE(queue().isEmpty());
    Action::enqueue(adopt(new NotingAction("second")).get());
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"perform first", "perform second"}));
}

TEST_F(ActionQueueTest, AFinishReportFromAnActionThatIsNotFirstDropsNothing)
{
    // Neither action finishes by itself, so the test decides the order of the finish reports.
    auto running = adopt(new NotingAction("running", false));
    auto waiting = adopt(new NotingAction("waiting", false));
    Action::enqueue(running.get());
    Action::enqueue(waiting.get());
    // `waiting` has not been performed yet. Its report must remove neither itself nor the running
    // action, so the count stays 2.
    waiting->finishNow(); // out of turn
    EXPECT_EQ(queue().count(), 2u);
    running->finishNow();
    // The first report already made `waiting` the first in the queue and performed it. A repeated
    // report from the finished action must not take it off, so the count stays 1.
    running->finishNow(); // twice
    EXPECT_EQ(queue().count(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"perform running", "perform waiting"}));
    waiting->finishNow();
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(ActionQueueTest, ACommandWaitsBehindAnOpenSheetAndRunsRightAfterTheAnswer)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> doomed = task(tasks, "Doomed");
    facade->commitChanges();
    // Drops what the setup logged, its commit included, so that the count of commits below starts
    // from zero.
    log.clear();

    // The deletion opens its sheet and stays first in the queue; the new list joins behind it,
    // which makes two commands but one sheet.
    Action::enqueue(adopt(new DeleteTaskAction(doomed.get())).get());
    Action::enqueue(adopt(new AddListAction()).get());
    ASSERT_EQ(alerts.openSheets(), 1u);
    EXPECT_EQ(queue().count(), 2u);
    EXPECT_EQ(count("commit"), 0u) << "the new list waits for the sheet";
    EXPECT_EQ(context->selected, nullptr);

    // This one answer drives both commands: the deletion finishes, and the new list is made and
    // selected before the call returns.
    alerts.answer(Kit::AlertFirstButtonReturn);
    EXPECT_TRUE(doomed->isDeleted());
    ASSERT_TRUE(dynamic_cast<ListWrapper*>(context->selected.get()));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(alerts.shown.size(), 1u) << "the earlier command is not shown again";
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Action/Delete Task", "Action/New List"}));
}

TEST_F(ActionQueueTest, ACancelledSheetChangesNothingAndTheNextCommandStarts)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> kept = task(tasks, "Kept");
    facade->commitChanges();
    // The answer is set before the sheet opens, so the test needs no call to answer it.
    alerts.script = {Kit::AlertSecondButtonReturn};
    Action::enqueue(adopt(new DeleteTaskAction(kept.get())).get());
    Action::enqueue(adopt(new AddTagAction()).get());
    EXPECT_FALSE(kept->isDeleted());
    // Only the tag command appears: a cancelled deletion sends no event.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Action/New Tag"}));
    EXPECT_TRUE(queue().isEmpty());
}

// The five creating commands ask the editing gate first; refused, they
// change nothing, send nothing and still leave the queue.
TEST_F(ActionQueueTest, ACreatingCommandRefusedByTheEditingGateChangesNothing)
{
    ListWrapper* tasks = list("Tasks");
    TaskWrapper* a = task(tasks, "A");
    TaskWrapper* b = task(tasks, "B");
    EdgeWrapper* edge = facade->createNewEdge(a, b);
    facade->commitChanges();
    // Functions that make the actions, not ready ones, so that each command is built in its own
    // round of the loop, just before it is queued.
    const std::vector<std::pair<const char*, std::function<Action*()>>> commands = {
        {"new task", [&] { return new AddTaskAction(tasks, a); }},
        {"inserted task", [&] { return new InsertTaskAction(edge); }},
        {"new link", [&] { return new AddEdgeAction(b, a); }},
        {"new tag", [] { return new AddTagAction(); }},
        {"new list", [] { return new AddListAction(); }},
    };
    context->editingEnds = false;
    for (auto& [name, make] : commands) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the exact match below shows that this command asked the gate
        // once and logged nothing else, such as a commit.
        log.clear();
        Action::enqueue(adopt(make()).get());
        EXPECT_EQ(log, (std::vector<std::string>{"editing refused"}));
        EXPECT_TRUE(queue().isEmpty());
    }
    // Checked after the loop, so it covers all five commands together.
    EXPECT_TRUE(analytics.events.empty());
    // This edge was handed to the refused insertion and must have survived it.
    EXPECT_FALSE(edge->isDeleted());
}
