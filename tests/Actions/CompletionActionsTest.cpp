// Completing walks the prerequisites, un-completing the dependants; both
// stop at tasks already in the goal state and count a task once. With
// affected tasks a sheet asks first.

#include "Actions/CompletionActions.h"
#include "ActionsFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace ActionTest;
using ZFoundation::adopt;

namespace {

// Holds the last state set, so a test can tick the box as a user would and then see whether the
// action took the tick back.
class FakeCheckBox : public CheckBoxInterface {
public:
    bool isComplete() const override { return _complete; }
    void setIsComplete(bool complete) override { _complete = complete; }

private:
    bool _complete = false;
};

} // namespace

class CompletionActionsTest : public ActionsFixture {
protected:
    // Tasks named by the letters of `names` in one list, the complete ones
    // named in `complete`, linked as "AB" (A enables B) pairs in `links`.
    std::map<char, TaskWrapper*> graph(const std::string& names, const std::string& complete,
                                       const std::vector<std::string>& links)
    {
        // Tasks are committed before the links between them are made, and the links get a commit
        // of their own. The returned pointers do not own the wrappers; a test that deletes a task
        // takes its own reference first.
        ListWrapper* tasks = list("Tasks");
        std::map<char, TaskWrapper*> made;
        for (char n : names) {
            // A one-letter C string: the name followed by the terminating zero.
            const char title[2] = {n, 0};
            made[n] = task(tasks, title);
            made[n]->setComplete(complete.find(n) != std::string::npos);
        }
        facade->commitChanges();
        // The first letter is the source and the second the target, so "AB" makes A a prerequisite
        // of B. Both letters must occur in `names`, since looking up another one would add a null
        // task to the map.
        for (const std::string& l : links)
            facade->createNewEdge(made[l[0]], made[l[1]]);
        facade->commitChanges();
        return made;
    }
};

TEST_F(CompletionActionsTest, TheWalksCollectEachAffectedTaskOnceAndStopAtTasksInTheGoalState)
{
    struct Case {
        const char* name;
        std::string complete;
        std::vector<std::string> links;
        char start;
        bool completing;
        std::vector<std::string> collected;
    };
    // In the cycle the walk from C meets B, then A, then C again; the start is not collected,
    // which leaves A and B. Behind a complete B, the incomplete A is never reached. Un-completing
    // C collects D but stops at the incomplete E, so the complete F behind it stays out.
    const Case cases[] = {
        {"all prerequisites complete", "A", {"AC"}, 'C', true, {}},
        {"a chain of two", "", {"AB", "BC"}, 'C', true, {"A", "B"}},
        {"a prerequisite along two paths", "", {"AB", "AD", "BC", "DC"}, 'C', true, {"A", "B", "D"}},
        {"behind a complete task", "B", {"AB", "BC"}, 'C', true, {}},
        {"a cycle", "", {"AB", "BC", "CA"}, 'C', true, {"A", "B"}},
        {"dependants: complete D, incomplete E before complete F", "CDF", {"CD", "CE", "EF"}, 'C', false, {"D"}},
        {"dependants along a chain", "ABC", {"AB", "BC"}, 'A', false, {"B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same letters with other states and links, so each one needs an empty
        // database.
        freshDatabase();
        auto tasks = graph("ABCDEF", c.complete, c.links);
        ZFoundation::ObjPtr<CompletionAction> action;
        if (c.completing)
            action = adopt<CompletionAction>(new CompleteTaskAction(tasks[c.start]));
        else
            action = adopt<CompletionAction>(new UncompleteTaskAction(tasks[c.start]));
        // The action is asked directly and never queued, so no sheet opens and nothing is changed.
        // Titles come back sorted, which keeps the order of the walk out of the comparison.
        EXPECT_EQ(titles(action->collectedTasks().tasks()), c.collected);
    }
}

TEST_F(CompletionActionsTest, CompletingWithIncompletePrerequisitesAsksFirstAndCancellingUnticksTheBox)
{
    auto tasks = graph("ABC", "", {"AB", "BC"});
    FakeCheckBox box;
    box.setIsComplete(true); // the user's tick
    log.clear();

    // No answer is scripted, so the sheet is still open when enqueue returns and can be examined
    // before it is answered.
    Action::enqueue(adopt(new CompleteTaskAction(tasks['C'], &box)).get());
    Kit::Alert* alert = alerts.last();
    ASSERT_TRUE(alert);
    // The count is of the other tasks, here A and B; C itself is not included.
    EXPECT_EQ(utf8(alert->informativeText()), "2 tasks it depends on will be marked as complete too.");
    EXPECT_EQ(alert->buttons()[0].identifier, "ButtonMarkAsComplete");
    EXPECT_TRUE(alert->isShown());

    // The second button cancels. The box was ticked before the action began, so the action has to
    // untick it to match the task, which was not changed.
    alerts.answer(Kit::AlertSecondButtonReturn);
    EXPECT_FALSE(box.isComplete());
    for (char n : std::string("ABC"))
        EXPECT_FALSE(tasks[n]->isComplete()) << n;
    EXPECT_EQ(count("commit"), 0u);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(CompletionActionsTest, ConfirmingCompletesTheTaskAndItsPrerequisitesInOneCommit)
{
    auto tasks = graph("ABC", "", {"AB", "BC"});
    FakeCheckBox box;
    box.setIsComplete(true);
    log.clear();
    alerts.script = {Kit::AlertFirstButtonReturn};
    Action::enqueue(adopt(new CompleteTaskAction(tasks['C'], &box)).get());
    for (char n : std::string("ABC"))
        EXPECT_TRUE(tasks[n]->isComplete()) << n;
    EXPECT_TRUE(box.isComplete());
    // Neighbouring commits fold into one log entry, so this shows that nothing else was noted
    // between storing the tasks.
    EXPECT_EQ(count("commit"), 1u);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Complete Task"});
}

TEST_F(CompletionActionsTest, OneAffectedTaskIsNamedAndNoSheetWithoutAffectedTasks)
{
    // B is the one complete dependant of A, which gives the wording with a title in place of a
    // number. C has no links and serves the case without a sheet.
    auto tasks = graph("ABC", "BC", {"AB"});
    alerts.script = {Kit::AlertSecondButtonReturn};
    Action::enqueue(adopt(new UncompleteTaskAction(tasks['A'])).get());
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(utf8(alerts.last()->informativeText()), "?B? will be marked as incomplete too.");
    EXPECT_EQ(alerts.last()->buttons()[0].identifier, "ButtonMarkAsIncomplete");

    // The alert of the cancelled action stays in the list, so the check compares the number of
    // sheets before and after instead of expecting none.
    size_t sheets = alerts.shown.size();
    Action::enqueue(adopt(new UncompleteTaskAction(tasks['C'])).get());
    EXPECT_EQ(alerts.shown.size(), sheets);
    EXPECT_FALSE(tasks['C']->isComplete());
    // One event for two actions: the cancelled one sent nothing.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Uncomplete Task"});
}

TEST_F(CompletionActionsTest, ATaskDeletedWhileTheSheetIsOpenIsNotWrittenBack)
{
    auto tasks = graph("ABC", "", {"AB", "BC"});
    // Keeps the wrapper of A alive after its deletion, for the check at the end.
    ZFoundation::ObjPtr<TaskWrapper> a(tasks['A']);
    Action::enqueue(adopt(new CompleteTaskAction(tasks['C'])).get());
    // A was collected before the sheet opened and goes while it waits for its answer. Confirming
    // must then skip A and still complete B and C.
    facade->deleteObject(a.get());
    facade->commitChanges();
    alerts.answer(Kit::AlertFirstButtonReturn);
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(tasks['B']->isComplete());
    EXPECT_TRUE(tasks['C']->isComplete());
}
