// Deletions ask in a critical sheet, delete only on the first button, and
// move the sidebar selection to a neighbour when a list or tag goes.

#include "Actions/DeleteActions.h"
#include "Actions/SyncAccountVerifier.h"
#include "ActionsFixture.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace ActionTest;
using ZFoundation::adopt;

class DeleteActionsTest : public ActionsFixture {};

// The sheet is answered with its second button, so the test covers the look of the sheet and the
// cancelled path at once. The alert can still be examined after its answer.
TEST_F(DeleteActionsTest, TheSheetIsCriticalWithDeleteThenCancel)
{
    ListWrapper* tasks = list("Tasks");
    ZFoundation::ObjPtr<TaskWrapper> lonely = task(tasks, "Lonely");
    facade->commitChanges();
    alerts.script = {Kit::AlertSecondButtonReturn};
    Action::enqueue(adopt(new DeleteTaskAction(lonely.get())).get());
    Kit::Alert* alert = alerts.last();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertStyle(), Kit::AlertStyle::Critical);
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[0].identifier, "ButtonDelete");
    EXPECT_EQ(utf8(alert->buttons()[0].title), "Delete");
    EXPECT_EQ(alert->buttons()[1].identifier, "ButtonCancel");
    EXPECT_EQ(utf8(alert->messageText()), "Are you sure you want to delete ?Lonely??");
    // The task has no links, so the text is the warning alone, without the sentence that counts
    // them.
    EXPECT_EQ(utf8(alert->informativeText()), "You can?t undo this action.");
    EXPECT_FALSE(lonely->isDeleted());
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(DeleteActionsTest, ATaskWithLinksCountsThemInBothDirections)
{
    ListWrapper* tasks = list("Tasks");
    // One link leads in and two lead out, which makes the three in the text. Counting one
    // direction only would give 1 or 2.
    TaskWrapper* middle = task(tasks, "Middle");
    link(task(tasks, "Before"), middle);
    link(middle, task(tasks, "After 1"));
    link(middle, task(tasks, "After 2"));
    alerts.script = {Kit::AlertFirstButtonReturn};
    // Holds the wrapper through the confirmed deletion, so that it can be asked afterwards whether
    // it is deleted.
    ZFoundation::ObjPtr<TaskWrapper> kept(middle);
    Action::enqueue(adopt(new DeleteTaskAction(middle)).get());
    EXPECT_EQ(utf8(alerts.last()->informativeText()),
              "The task has 3 links to other tasks; they are deleted with it. You can?t undo this action.");
    EXPECT_TRUE(kept->isDeleted());
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Delete Task"});
}

TEST_F(DeleteActionsTest, ALinkDeletionNamesTheSourceFirst)
{
    ListWrapper* tasks = list("Tasks");
    // The reference outlives the deletion of the link. The two titles differ so that a message
    // naming the target first would fail.
    ZFoundation::ObjPtr<EdgeWrapper> edge = link(task(tasks, "From"), task(tasks, "To"));
    alerts.script = {Kit::AlertFirstButtonReturn};
    Action::enqueue(adopt(new DeleteEdgeAction(edge.get())).get());
    EXPECT_EQ(utf8(alerts.last()->messageText()), "Are you sure you want to delete the link from ?From? to ?To??");
    EXPECT_TRUE(edge->isDeleted());
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Delete Link"});
}

// A location or a delegate goes from the database and from its tasks, and
// only on the first button.
TEST_F(DeleteActionsTest, DeletingALocationOrADelegateTakesItOffItsTasks)
{
    // The event column also tells whether the case confirms: null means cancelled, and the
    // expected deletion, commit count and events all follow from it.
    struct Case {
        const char* name;
        bool location;
        long answer;
        const char* message;
        const char* event; // null: nothing sent
    };
    const Case cases[] = {
        {"a location, confirmed", true, Kit::AlertFirstButtonReturn, "Are you sure you want to delete ?Office??",
         "Action/Delete Location"},
        {"a location, cancelled", true, Kit::AlertSecondButtonReturn, "Are you sure you want to delete ?Office??",
         nullptr},
        {"a delegate, confirmed", false, Kit::AlertFirstButtonReturn, "Are you sure you want to delete ?Ada??",
         "Action/Delete Delegate"},
        {"a delegate, cancelled", false, Kit::AlertSecondButtonReturn, "Are you sure you want to delete ?Ada??",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no objects from the one before. The references below are declared
        // inside the loop, so they are released before the next round replaces the facade they
        // came from.
        freshDatabase();
        ZFoundation::ObjPtr<TaskWrapper> errand = task(list("Tasks"), "Errand");
        DatabaseWrapperFactory* factory = facade->wrapperFactory();
        // Typed as the common base, so that the checks after the action are the same for a
        // location and a delegate. The concrete type is recovered by a cast when the action is
        // made.
        ZFoundation::ObjPtr<ModelObjectWrapper> doomed;
        if (c.location) {
            // The row is created directly in the database and then wrapped by the facade's
            // factory; the wrapper is what the action and the task take.
            auto* place = dynamic_cast<Location*>(facade->database()->createObject(DataManager::locationEntity()));
            LocationWrapper* location = factory->wrapperForLocation(place);
            location->setTitle(u"Office");
            errand->setLocation(location);
            doomed = location;
        } else {
            auto* person = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
            DelegateWrapper* delegate = factory->wrapperForDelegate(person);
            delegate->setName(u"Ada");
            errand->setDelegate(delegate);
            doomed = delegate;
        }
        ASSERT_TRUE(facade->commitChanges());
        // Making the objects has noted a commit, which would spoil the count of the action's own
        // commits.
        log.clear();
        alerts.script = {c.answer};
        if (c.location)
            Action::enqueue(adopt(new DeleteLocationAction(dynamic_cast<LocationWrapper*>(doomed.get()))).get());
        else
            Action::enqueue(adopt(new DeleteDelegateAction(dynamic_cast<DelegateWrapper*>(doomed.get()))).get());
        ASSERT_TRUE(alerts.last());
        EXPECT_EQ(alerts.last()->alertStyle(), Kit::AlertStyle::Critical);
        EXPECT_EQ(utf8(alerts.last()->messageText()), c.message);
        // With a confirmed answer the object is deleted, the task no longer points to it, and one
        // commit and one event are recorded. A cancelled one leaves the object and the task's
        // link, with no commit and no event.
        bool confirmed = c.event != nullptr;
        EXPECT_EQ(doomed->isDeleted(), confirmed);
        bool stillOnTask = c.location ? errand->location() != nullptr : errand->delegate() != nullptr;
        EXPECT_EQ(stillOnTask, !confirmed) << "the task lets go of what was deleted";
        EXPECT_FALSE(errand->isDeleted()) << "its tasks stay";
        EXPECT_EQ(count("commit"), confirmed ? 1u : 0u);
        EXPECT_EQ(analytics.events, confirmed ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        // The recorder belongs to the fixture and is not replaced by freshDatabase, so its events
        // are dropped by hand before the next case.
        analytics.events.clear();
    }
}

// The first list made on an empty database brings the default list ahead of
// it; the cases count only the lists they make.
static void keepOnly(const std::vector<ZFoundation::ObjPtr<ModelObjectWrapper>>& made, DatabaseWrapper* facade)
{
    ListsContainerWrapper* lists = facade->containerLists();
    // The lists to remove are gathered first and deleted in a second loop. Deleting during the
    // first would shift the indexes it counts with and skip entries.
    std::vector<ZFoundation::ObjPtr<ObjectWrapper>> others;
    for (uint64_t i = 0; i < lists->objectsCount(); ++i) {
        ZFoundation::ObjPtr<ObjectWrapper> list = lists->objectAtIndex(i);
        // Compares addresses, so this relies on the container handing out the same wrapper that
        // createNewList returned.
        if (std::none_of(made.begin(), made.end(), [&](const auto& m) { return m.get() == list.get(); }))
            others.push_back(list);
    }
    // An entry that is not a database object is passed over, because the cast gives null for it
    // and deleteObject takes only such objects.
    for (auto& other : others)
        if (auto* row = dynamic_cast<DBObjectWrapper*>(other.get()))
            facade->deleteObject(row);
    facade->commitChanges();
}

// Which neighbour takes the selection when a list or a tag goes.
TEST_F(DeleteActionsTest, DeletingAListOrATagSelectsTheNextElseThePreviousElseActual)
{
    struct Case {
        const char* name;
        bool tags;
        int count;      // lists or tags made, named "0", "1", ...
        int doomed;     // index of the one deleted
        const char* revealed; // title of the neighbour revealed, or null for Actual
    };
    // With lists "0", "1" and "2", deleting index 1 reveals "2", the one that follows. Deleting
    // index 2 has nothing after it and falls back to "1". With a single list or tag there is no
    // neighbour and Actual is selected.
    const Case cases[] = {
        {"the last list", false, 1, 0, nullptr},
        {"a list with a following list", false, 3, 1, "2"},
        {"the final list of several", false, 3, 2, "1"},
        {"the last tag", true, 1, 0, nullptr},
        {"a tag with a following tag", true, 2, 0, "1"},
        {"the final tag", true, 2, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDatabase();
        std::vector<ZFoundation::ObjPtr<ModelObjectWrapper>> objects;
        for (int i = 0; i < c.count; ++i) {
            // The title is the digit of the index, so 2 gives "2". One character is enough only
            // for counts up to ten.
            std::u16string title(1, char16_t(u'0' + i));
            if (c.tags) {
                TagWrapper* tag = facade->createNewTag();
                tag->setTitle(title);
                objects.emplace_back(tag);
            } else {
                ListWrapper* l = facade->createNewList();
                l->setTitle(title);
                objects.emplace_back(l);
            }
            // New weights follow the stored ones.
            facade->commitChanges();
        }
        // Only lists need this. With a default list left in, deleting the single list of the first
        // case would find a neighbour and not select Actual.
        if (!c.tags)
            keepOnly(objects, facade.get());
        log.clear();
        alerts.script = {Kit::AlertFirstButtonReturn};
        ModelObjectWrapper* doomed = objects[size_t(c.doomed)].get();
        if (c.tags)
            Action::enqueue(adopt(new DeleteTagAction(dynamic_cast<TagWrapper*>(doomed))).get());
        else
            Action::enqueue(adopt(new DeleteListAction(dynamic_cast<ListWrapper*>(doomed))).get());
        EXPECT_TRUE(doomed->isDeleted());
        if (c.revealed) {
            // At most one of the two casts succeeds, as the neighbour is either a tag or a list;
            // the title is then read through the one that did.
            auto* tag = dynamic_cast<TagWrapper*>(context->revealed.get());
            auto* l = dynamic_cast<ListWrapper*>(context->revealed.get());
            ASSERT_TRUE(tag || l);
            EXPECT_EQ(utf8(tag ? tag->title() : l->title()), c.revealed);
            EXPECT_EQ(count("select Actual"), 0u);
        } else {
            // freshDatabase made a new context for this case, so a neighbour revealed in an
            // earlier case cannot show up here.
            EXPECT_EQ(context->revealed, nullptr);
            EXPECT_EQ(count("select Actual"), 1u);
        }
        EXPECT_EQ(analytics.events, std::vector<std::string>{c.tags ? "Action/Delete Tag" : "Action/Delete List"});
        analytics.events.clear();
    }
}

// The default list of an empty database is only a stub with nothing stored behind it. Confirming
// still moves the selection, but there is no row to delete, so neither a commit nor an event may
// follow.
TEST_F(DeleteActionsTest, ConfirmingTheDefaultListStubDeletesNothingButMovesTheSelection)
{
    ZFoundation::ObjPtr<ListWrapper> stub = facade->defaultList();
    ASSERT_TRUE(stub->isStub());
    alerts.script = {Kit::AlertFirstButtonReturn};
    Action::enqueue(adopt(new DeleteListAction(stub.get())).get());
    EXPECT_EQ(count("select Actual"), 1u);
    EXPECT_EQ(count("commit"), 0u);
    EXPECT_TRUE(analytics.events.empty()) << "nothing was deleted";
}

namespace {
// Puts the account check into the shared note log, where it can be counted like the commits.
struct NotingVerifier : SyncAccountVerifier {
    void verifyIfNeeded(DatabaseWrapper*) override { QuilloryTest::note("verify account"); }
};
} // namespace

TEST_F(DeleteActionsTest, DeletingAllDataAsksAndOnConfirmationEmptiesTheDatabaseAndRechecksTheAccount)
{
    NotingVerifier verifier;
    // The shared pointer refers to a local object and has to be reset before the test returns. For
    // that reason the checks in between are EXPECTs: a failing ASSERT would leave the function
    // before the last line.
    SyncAccountVerifier::setShared(&verifier);
    ListWrapper* tasks = list("Tasks");
    task(tasks, "A");
    facade->commitChanges();
    // The number is taken while the list exists, so the later lookups do not depend on the wrapper
    // of a deleted list.
    int64_t listID = tasks->objectID();

    alerts.script = {Kit::AlertSecondButtonReturn};
    Action::enqueue(adopt(new DeleteAllDataAction()).get());
    EXPECT_NE(facade->listWithID(listID), nullptr) << "cancel leaves the data";
    EXPECT_EQ(count("verify account"), 0u);
    EXPECT_EQ(alerts.last()->buttons()[0].identifier, "ButtonDeleteAllData");

    alerts.script = {Kit::AlertFirstButtonReturn};
    Action::enqueue(adopt(new DeleteAllDataAction()).get());
    EXPECT_EQ(facade->listWithID(listID), nullptr);
    // The log is not cleared between the two runs, so the counts cover both: the cancelled run
    // added neither a check of the account nor an event, and the confirmed one added one of each.
    EXPECT_EQ(count("verify account"), 1u);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Delete All Data"});
    SyncAccountVerifier::setShared(nullptr);
}
