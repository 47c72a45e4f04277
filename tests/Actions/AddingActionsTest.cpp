// New tasks, inserted tasks and copies on a real model: their links, their
// completion, the event label, and the order edit - commit - select.

#include "Actions/AddingActions.h"
#include "ActionsFixture.h"
#include "Model/Bridging/TagWrapper.h"

#include <gtest/gtest.h>

using namespace ActionTest;
using ActionSupport::enabledTasks;
using ActionSupport::prerequisiteTasks;
using ZFoundation::adopt;

class AddingActionsTest : public ActionsFixture {};

// The new task sits between the two operands: Before enables it and it enables After. After is
// complete and Before is not, so the completion expected below can only come from the enabled
// side.
TEST_F(AddingActionsTest, ATaskThatDependsEnablesACompleteTaskAndIsTaggedGetsTwoLinksTheTagAndItsLabel)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> before = task(tasks, "Before");
    ZFoundation::ObjPtr<TaskWrapper> after = task(tasks, "After");
    after->setComplete(true);
    ZFoundation::ObjPtr<TagWrapper> tag = facade->createNewTag();
    facade->commitChanges();
    // The setup's own commits are noted too, so the log is emptied just before the action runs.
    log.clear();

    // The queue is idle, so the action has run by the time enqueue returns and the checks can
    // follow directly. The handler captures locals by reference, which holds only because it runs
    // within this call.
    Action::enqueue(adopt(new AddTaskAction(tasks, before.get(), after.get(), [&](TaskWrapper* created) {
                        QuilloryTest::note("handler");
                        created->addTag(tag.get());
                    })).get());

    // The context keeps the selection as a general object. The cast gives null for nothing
    // selected as well as for another class, and the assertion stops the test before the pointer
    // is used.
    auto* created = dynamic_cast<TaskWrapper*>(context->selected.get());
    ASSERT_TRUE(created);
    EXPECT_EQ(context->editing.get(), created);
    EXPECT_TRUE(created->isComplete()) << "it enables a complete task";
    EXPECT_EQ(prerequisiteTasks(created), std::vector<TaskWrapper*>{before.get()});
    EXPECT_EQ(enabledTasks(created), std::vector<TaskWrapper*>{after.get()});
    EXPECT_TRUE(created->hasTag(tag.get()));
    EXPECT_FALSE(created->isCreated()) << "stored";
    // Two commits show because the handler's note stands between them; noteCommit folds
    // neighbouring ones into a single entry. The first stores the task with its links, the second
    // the tag the handler added. The label says Enables although a prerequisite was given as well.
    EXPECT_EQ(log, (std::vector<std::string>{"end editing", "edit new task", "commit", "handler", "commit", "select TaskWrapper",
                                             "event Action/New Task/Enables + Tag"}));
}

TEST_F(AddingActionsTest, ANewLinkIsStoredAfterTheEditingEndsAndSendsItsEvent)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> source = task(tasks, "Source");
    ZFoundation::ObjPtr<TaskWrapper> target = task(tasks, "Target");
    facade->commitChanges();
    log.clear();

    Action::enqueue(adopt(new AddEdgeAction(source.get(), target.get())).get());

    EXPECT_EQ(enabledTasks(source.get()), std::vector<TaskWrapper*>{target.get()});
    EXPECT_EQ(prerequisiteTasks(target.get()), std::vector<TaskWrapper*>{source.get()});
    EXPECT_TRUE(enabledTasks(target.get()).empty()) << "one direction only";
    // The commit must come after the end of editing, so that text still being typed is not left
    // out of it.
    EXPECT_EQ(log, (std::vector<std::string>{"end editing", "commit", "event Action/New Edge"}));
    EXPECT_EQ(context->selected, nullptr) << "a link is not selected";
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(AddingActionsTest, TheLabelAndTheCompletionFollowTheOperands)
{
    struct Case {
        const char* name;
        bool dependsFrom;
        int enables; // 0 none, 1 an incomplete task, 2 a complete one
        bool handler;
        const char* event;
        bool complete;
    };
    // Each row gives the operands and the label and completion they lead to. In the last row both
    // operands are present and the label names only the enabled side. Only the row with a complete
    // enabled task expects a complete new task.
    const Case cases[] = {
        {"no operands", false, 0, false, "Action/New Task", false},
        {"only a handler", false, 0, true, "Action/New Task/+Tag", false},
        {"depends from", true, 0, false, "Action/New Task/Depends From", false},
        {"depends from, with a handler", true, 0, true, "Action/New Task/Depends From + Tag", false},
        {"enables an incomplete task", false, 1, false, "Action/New Task/Enables", false},
        {"enables a complete task", false, 2, false, "Action/New Task/Enables", true},
        {"both", true, 1, false, "Action/New Task/Enables", false},
    };
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> source = task(tasks, "Source");
    ZFoundation::ObjPtr<TaskWrapper> open = task(tasks, "Open");
    ZFoundation::ObjPtr<TaskWrapper> done = task(tasks, "Done");
    done->setComplete(true);
    facade->commitChanges();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and one recorder. Without this the second case would
        // compare its one expected event with two.
        analytics.events.clear();
        TaskWrapper* enables = c.enables == 1 ? open.get() : c.enables == 2 ? done.get() : nullptr;
        // The handler does nothing, so the tag part of the label follows from a handler being
        // passed, not from a tag being added.
        NewTaskHandler handler = c.handler ? NewTaskHandler([](TaskWrapper*) {}) : nullptr;
        Action::enqueue(adopt(new AddTaskAction(tasks, c.dependsFrom ? source.get() : nullptr, enables, handler)).get());
        auto* created = dynamic_cast<TaskWrapper*>(context->selected.get());
        ASSERT_TRUE(created);
        EXPECT_EQ(analytics.events, std::vector<std::string>{c.event});
        EXPECT_EQ(created->isComplete(), c.complete);
        // Source, Open and Done gather links from case to case, so the counts are taken on the new
        // task, which starts with none.
        EXPECT_EQ(prerequisiteTasks(created).size(), c.dependsFrom ? 1u : 0u);
        EXPECT_EQ(enabledTasks(created).size(), enables ? 1u : 0u);
    }
}

// A is complete and B is not, so a complete inserted task shows that the state was taken from the
// source of the link and not from its target.
TEST_F(AddingActionsTest, AnInsertedTaskReplacesTheLinkAndTakesTheSourcesCompletion)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> a = task(tasks, "A");
    ZFoundation::ObjPtr<TaskWrapper> b = task(tasks, "B");
    a->setComplete(true);
    // The reference keeps the wrapper alive past the deletion, so that isDeleted can still be
    // asked below.
    ZFoundation::ObjPtr<EdgeWrapper> edge = facade->createNewEdge(a.get(), b.get());
    facade->commitChanges();
    log.clear();

    Action::enqueue(adopt(new InsertTaskAction(edge.get())).get());

    auto* inserted = dynamic_cast<TaskWrapper*>(context->selected.get());
    ASSERT_TRUE(inserted);
    EXPECT_TRUE(inserted->isComplete());
    EXPECT_EQ(inserted->list(), tasks);
    EXPECT_TRUE(edge->isDeleted());
    // The path was A to B and is now A to the inserted task to B. Comparing the whole vector also
    // shows that the direct link is gone: with it, A would enable two tasks.
    EXPECT_EQ(enabledTasks(a.get()), std::vector<TaskWrapper*>{inserted});
    EXPECT_EQ(enabledTasks(inserted), std::vector<TaskWrapper*>{b.get()});
    EXPECT_EQ(log, (std::vector<std::string>{"end editing", "edit new task", "commit", "select TaskWrapper",
                                             "event Action/Insert Task"}));
}

// Copies one task and then its whole list. A is complete and linked to B, which lets the checks
// tell what a copy takes over and what the original keeps.
TEST_F(AddingActionsTest, CopiesAreSelectedAfterTheCommitAndTheOriginalsStay)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> a = task(tasks, "A");
    ZFoundation::ObjPtr<TaskWrapper> b = task(tasks, "B");
    a->setComplete(true);
    link(a.get(), b.get());
    log.clear();

    Action::enqueue(adopt(new DuplicateTaskAction(a.get())).get());
    auto* copy = dynamic_cast<TaskWrapper*>(context->selected.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, a.get());
    EXPECT_EQ(utf8(copy->title()), "A");
    EXPECT_FALSE(copy->isComplete()) << "a copied task starts incomplete";
    // Unlike a new task, a copy logs neither an end of editing nor an edit of its title; it is
    // only stored and then selected.
    EXPECT_EQ(log, (std::vector<std::string>{"commit", "select TaskWrapper", "event Action/Duplicate Task"}));

    Action::enqueue(adopt(new DuplicateListAction(tasks)).get());
    auto* listCopy = dynamic_cast<ListWrapper*>(context->selected.get());
    ASSERT_TRUE(listCopy);
    EXPECT_NE(listCopy, tasks);
    EXPECT_EQ(utf8(listCopy->title()), "Tasks");
    // A must still enable B alone. A copy linked to the original by mistake would show up here as
    // a second entry.
    EXPECT_EQ(enabledTasks(a.get()), std::vector<TaskWrapper*>{b.get()});
    EXPECT_FALSE(tasks->isDeleted());
}
