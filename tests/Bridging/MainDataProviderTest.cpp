// The facade: start-up, observers, lookups, creation and duplication.

#include "Graph/Edge.h"
#include "Model/Bridging/DefaultListStubWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/SyncController.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "support/ActionCounter.h"
#include "support/FacadeTestSupport.h"
#include "Model/AllTasksContainer.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"

#include <sys/stat.h>

#include <set>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using ZFoundation::adopt;

using Paths = std::vector<std::string>;

// An absent result and an empty list differ: nullopt means that no data argument was given, an
// empty list that one was given but names no file. Each -DATA takes the argument after it, so
// "-DATA /a.xml -x -DATA /b.xml" gives the two paths in order and passes over -x; a -DATA at the
// very end adds nothing.
TEST(MainDataProviderStartUp, DataArgumentsNameTheFilesInOrder)
{
    EXPECT_EQ(MainDataProvider::dataOverrides({}), std::nullopt);
    EXPECT_EQ(MainDataProvider::dataOverrides({"-other", "x"}), std::nullopt);
    EXPECT_EQ(MainDataProvider::dataOverrides({"-NODATA"}), Paths());
    EXPECT_EQ(MainDataProvider::dataOverrides({"-DATA"}), Paths());
    EXPECT_EQ(MainDataProvider::dataOverrides({"-DATA", "/a.xml", "-x", "-DATA", "/b.xml"}),
              (Paths{"/a.xml", "/b.xml"}));
    auto resolved = MainDataProvider::dataOverrides({"-DATA", "$(PROJECT_DIR)/Data/sample.xml"});
    ASSERT_TRUE(resolved && resolved->size() == 1);
    // The folder put in place of the variable depends on the machine, so only its disappearance
    // and the rest of the path are checked.
    EXPECT_EQ((*resolved)[0].find("$(PROJECT_DIR)"), std::string::npos);
    EXPECT_NE((*resolved)[0].find("/Data/sample.xml"), std::string::npos);
}

TEST_F(FacadeFixture, NoDataOpensAnEmptyPrivateDatabase)
{
    EXPECT_TRUE(facade->usesDataOverrides());
    ASSERT_NE(facade->database(), nullptr);
    std::string path = facade->database()->path()->utf8();
    struct stat file{}, folder{};
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    // Cutting the path at its last slash gives the folder that holds the database.
    ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
    // The mask drops the file type bits that st_mode also carries. What remains must be access for
    // the owner alone: 0600 on the file, 0700 on its folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(path.find(config.path()), std::string::npos);
    EXPECT_TRUE(facade->taskPool()->isEmpty());
}

TEST_F(FacadeFixture, DataFilesAreImportedInOrder)
{
    std::vector<std::string> seen;
    // The importer is set on the class, not on one facade, so it has to be in place before init()
    // runs and be taken out again: it refers to the local vector.
    MainDataProvider::setDataFileImporter([&](const std::string& path, TaskPool* pool) {
        seen.push_back(path);
        return pool != nullptr;
    });
    Platform::setProcessArguments({"-DATA", "/first.xml", "-DATA", "/second.xml"});
    // A second provider is needed because the fixture's own has already started and read its
    // arguments.
    MainDataProvider other;
    EXPECT_TRUE(other.init());
    MainDataProvider::setDataFileImporter(nullptr);
    EXPECT_EQ(seen, (Paths{"/first.xml", "/second.xml"}));
}

TEST_F(FacadeFixture, ACommitCallsEachObserverOnceAndRemovalStopsIt)
{
    auto counter = adopt(new ActionCounter());
    facade->addChangeObserver(counter.get(), &ActionCounter::count);
    // Adding the same observer twice is deliberate: the count after the commit must still be 1.
    facade->addChangeObserver(counter.get(), &ActionCounter::count);
    TaskWrapper* created = task(list("Home"), "Call");
    bool changedDuringCommit = false;
    // Asks the facade about the task from inside the observer call. wasObjectChanged answers true
    // there and false once commitChanges has returned, so asking afterwards could not show this.
    struct Probe : ActionCounter {
        MainDataProvider* facade = nullptr;
        TaskWrapper* task = nullptr;
        bool* changed = nullptr;
        static void look(ZFoundation::Object* probe)
        {
            // The cast holds because the object passed to the callback is the one registered with
            // it, and look is registered with a Probe.
            auto* self = static_cast<Probe*>(probe);
            *self->changed = self->facade->wasObjectChanged(self->task);
        }
    };
    auto probe = adopt(new Probe());
    probe->facade = facade.get();
    probe->task = created;
    probe->changed = &changedDuringCommit;
    facade->addChangeObserver(probe.get(), &Probe::look);

    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(changedDuringCommit);
    EXPECT_FALSE(facade->wasObjectChanged(created));

    facade->removeChangeObserver(counter.get());
    facade->removeChangeObserver(probe.get());
    // A real change, so that the second commit has something to tell: an observer still registered
    // would raise the count to 2.
    created->setTitle(u"Call back");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(FacadeFixture, LookupsByIDAndUUIDMissPendingDeletions)
{
    TaskWrapper* created = task(list("Home"), "Call");
    ASSERT_TRUE(facade->commitChanges());
    int64_t id = created->objectID();
    ZFoundation::UUID uuid = created->uuid();
    EXPECT_GT(id, 0);
    EXPECT_EQ(facade->taskWithID(id), created);
    EXPECT_EQ(facade->taskWithUUID(uuid), created);
    EXPECT_EQ(facade->taskWithID(id + 1000), nullptr);
    EXPECT_EQ(facade->taskWithUUID(ZFoundation::UUID()), nullptr);

    // Keeps the wrapper alive through the deletion and the commit, so it can still be asked
    // afterwards and its address compared below.
    ZFoundation::ObjPtr<TaskWrapper> held(created);
    facade->deleteObject(created);
    EXPECT_TRUE(created->isDeleted());
    // Both lookups miss the task as soon as it is marked deleted, before the commit removes its
    // row.
    EXPECT_EQ(facade->taskWithID(id), nullptr);
    EXPECT_EQ(facade->taskWithUUID(uuid), nullptr);
    ASSERT_TRUE(facade->commitChanges());
    // After the commit the factory no longer knows the old wrapper: asked about the same task, it
    // does not give that wrapper back.
    EXPECT_NE(facade->wrapperFactory()->wrapperForTask(held->task()), held.get());
}

TEST_F(FacadeFixture, TheStubListBecomesARealListOnFirstUse)
{
    // Held by the test because the facade hands out another object as its default list after the
    // commit, while the stub is still compared with it.
    auto stub = ZFoundation::ObjPtr<ListWrapper>(facade->defaultList());
    ASSERT_TRUE(stub->isStub());
    EXPECT_FALSE(stub->isDeleted());
    EXPECT_EQ(stub->title(), u"Tasks");
    EXPECT_EQ(facade->defaultList(), stub.get());

    // Making a task in the stub is what turns it into a real list. The task then belongs to a new
    // wrapper, not to the stub itself.
    TaskWrapper* first = facade->createNewTaskInList(stub.get());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(stub->isStub());
    EXPECT_EQ(stub->title(), u"Tasks");
    ListWrapper* real = first->list();
    EXPECT_NE(real, stub.get());
    // Two distinct wrappers stand for one list now. They must be equal and hash alike, so that
    // code still holding the stub finds the same entry in a set or map.
    EXPECT_TRUE(real->isEqual(stub.get()));
    EXPECT_EQ(real->hash(), stub->hash());
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(facade->defaultList(), real);
    EXPECT_EQ(DatabaseTest::dump(facade->database(), "SELECT title, orderWeight FROM lists"), "Tasks|1.0\n");
}

TEST_F(FacadeFixture, RetitlingTheStubStoresOneListWithThatTitle)
{
    ListWrapper* stub = facade->defaultList();
    // Setting a title counts as first use as well. The one row stored carries the new title, with
    // no row left over under the stub's own title.
    stub->setTitle(u"Errands");
    EXPECT_FALSE(stub->isStub());
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(DatabaseTest::dump(facade->database(), "SELECT title FROM lists"), "Errands\n");
}

TEST_F(FacadeFixture, TheStoredDefaultListWinsUnlessDeleted)
{
    // The first list made on an empty database keeps the stub's list first.
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    ASSERT_TRUE(facade->commitChanges());
    ListWrapper* first = facade->defaultList();
    EXPECT_EQ(first->title(), u"Tasks");
    EXPECT_EQ(first->nextList(), home);
    facade->setDefaultList(work);
    EXPECT_EQ(facade->defaultList(), work);
    facade->deleteObject(work);
    ASSERT_TRUE(facade->commitChanges());
    // With the chosen default deleted, the facade falls back to the list that was its default
    // before.
    EXPECT_EQ(facade->defaultList(), first);
}

TEST_F(FacadeFixture, NewTagsAndListsGoAfterTheLast)
{
    TagWrapper* first = facade->createNewTag();
    ASSERT_TRUE(facade->commitChanges());
    TagWrapper* second = facade->createNewTag();
    ASSERT_TRUE(facade->commitChanges());
    // The second tag takes the weight after the highest one stored: 1.0, then 2.0.
    EXPECT_EQ(DatabaseTest::dump(facade->database(), "SELECT orderWeight FROM tags ORDER BY rowid"), "1.0\n2.0\n");
    first->setTitle(u"Home");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(facade->hasTagWithTitle(adopt(ZFoundation::String::fromUTF8("Home")).get()));
    // Titles are compared with regard to case, so "home" does not find "Home".
    EXPECT_FALSE(facade->hasTagWithTitle(adopt(ZFoundation::String::fromUTF8("home")).get()));
    EXPECT_EQ(facade->tagWithID(second->objectID()), second);
}

TEST_F(FacadeFixture, DuplicatingAListKeepsLinksAmongTheCopies)
{
    ListWrapper* source = list("Trip");
    TaskWrapper* a = task(source, "A");
    TaskWrapper* b = task(source, "B");
    TaskWrapper* outside = task(list("Other"), "C");
    facade->createNewEdge(a, b);
    b->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    double completed = b->completionDate();

    ListWrapper* copy = facade->duplicateList(source);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(copy->title(), u"Trip");
    // The copies are found by their list and read in rowid order. The checks below rely on the
    // copies being stored in the order of their originals, A and then B.
    auto tasks = adopt(facade->taskPool()->tasksForQuery(adopt(ZFoundation::String::fromUTF8(
        ("SELECT rowid AS rowid, * FROM tasks WHERE list_id = " + std::to_string(copy->objectID()) + " ORDER BY rowid")
            .c_str())).get()));
    ASSERT_EQ(tasks->count(), 2u);
    TaskWrapper* a2 = facade->wrapperFactory()->wrapperForTask(dynamic_cast<Task*>(tasks->objectAtIndex(0)));
    TaskWrapper* b2 = facade->wrapperFactory()->wrapperForTask(dynamic_cast<Task*>(tasks->objectAtIndex(1)));
    EXPECT_EQ(a2->title(), u"A");
    EXPECT_TRUE(b2->isComplete());
    EXPECT_DOUBLE_EQ(b2->completionDate(), completed);
    EXPECT_TRUE(facade->taskPool()->areConnected(a2->task(), b2->task()));
    // Six pairs, three originals with two copies: copying the link must not tie a copy to a task
    // of the old list or of another one.
    for (TaskWrapper* original : {a, b, outside})
        for (TaskWrapper* duplicate : {a2, b2})
            EXPECT_FALSE(facade->isAdjacentTask(original, duplicate));
    // One link between the originals and one between their copies.
    EXPECT_EQ(DatabaseTest::dump(facade->database(), "SELECT COUNT(*) FROM edges"), "2\n");

    // Copying a single task starts it afresh: the completed original gives an open copy in the
    // same list, whereas copying the whole list kept the completion and its date.
    TaskWrapper* single = facade->duplicateTask(b);
    EXPECT_FALSE(single->isComplete());
    EXPECT_EQ(single->list(), source);
}

// Duplicating reads the model as it is now, before any commit: a task
// moved in or out, a new task, a tag added or removed, a title changed.
TEST_F(FacadeFixture, DuplicatingKeepsWhatIsNotCommittedYet)
{
    ListWrapper* source = list("Trip");
    ListWrapper* other = list("Other");
    TaskWrapper* stays = task(source, "Stays");
    TaskWrapper* leaves = task(source, "Leaves");
    TaskWrapper* arrives = task(other, "Arrives");
    TagWrapper* red = facade->createNewTag();
    TagWrapper* blue = facade->createNewTag();
    red->setTitle(u"red");
    blue->setTitle(u"blue");
    stays->addTag(red);
    ASSERT_TRUE(facade->commitChanges());

    // From here to the copying nothing is committed, so the tables still show the old title, tag
    // and lists. A copy made from stored rows would contain Leaves and miss Arrives and New.
    stays->setTitle(u"Stays, renamed");
    stays->removeTag(red);
    stays->addTag(blue);
    leaves->setList(other);
    arrives->setList(source);
    task(source, "New");
    ListWrapper* copy = facade->duplicateList(source);
    // Made after the list was copied, so this extra task is not among the three titles expected in
    // the copy.
    TaskWrapper* single = facade->duplicateTask(stays);
    ASSERT_TRUE(facade->commitChanges());

    auto titlesIn = [&](ListWrapper* list) {
        return DatabaseTest::dump(facade->database(),
                                  ("SELECT title FROM tasks WHERE list_id = " + std::to_string(list->objectID()) +
                                   " ORDER BY title").c_str());
    };
    EXPECT_EQ(titlesIn(copy), "Arrives\nNew\nStays, renamed\n");
    auto tagsOf = [&](TaskWrapper* t) {
        return DatabaseTest::dump(facade->database(),
                                  ("SELECT tags.title, tag_links.orderWeight FROM tag_links JOIN tags ON tags.id = "
                                   "tag_id WHERE task_id = " + std::to_string(t->objectID()))
                                      .c_str());
    };
    // The copy has a single link, to the tag added since the last commit. The red one, taken off
    // but still stored when the copy was made, does not come along.
    EXPECT_EQ(tagsOf(single), "blue|1.0\n");
    EXPECT_EQ(single->title(), u"Stays, renamed");
}

// What the sidebar and the windows ask of the facade beside the containers:
// moving lists and tags by index, the object container under a decorated
// one, a delegate's task graph, the title lengths, moving a selection.
TEST_F(FacadeFixture, SidebarAndWindowOperations)
{
    ListWrapper* a = list("A");
    ListWrapper* b = list("B");
    list("C");
    // The two pointers are a range of one character, which makes a UTF-16 title out of each
    // one-letter string.
    for (const char* title : {"x", "y", "z"})
        facade->createNewTag()->setTitle(std::u16string(title, title + 1));
    ASSERT_TRUE(facade->commitChanges());
    const char* listOrder = "SELECT group_concat(title, ' ') FROM (SELECT title FROM lists ORDER BY orderWeight)";
    const char* tagOrder = "SELECT group_concat(title, ' ') FROM (SELECT title FROM tags ORDER BY orderWeight)";
    ASSERT_EQ(DatabaseTest::dump(facade->database(), listOrder), "Tasks A B C\n") << "the default list first";
    facade->moveListAtIndex(1, 1);
    facade->moveTagAtIndex(2, 2);
    EXPECT_FALSE(facade->database()->hasPendingObjects()) << "equal indexes change nothing";
    // The target is the index the item has afterwards: moving 0 to 2 turns "Tasks A B C" into "A B
    // Tasks C", and moving tag 2 to 0 turns "x y z" into "z x y".
    facade->moveListAtIndex(0, 2);
    facade->moveTagAtIndex(2, 0);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(DatabaseTest::dump(facade->database(), listOrder), "A B Tasks C\n");
    EXPECT_EQ(DatabaseTest::dump(facade->database(), tagOrder), "z x y\n");
    // Tags made before one commit still take weights of their own, so one
    // can go between two of them.
    EXPECT_EQ(DatabaseTest::dump(facade->database(), "SELECT count(DISTINCT orderWeight) FROM tags"), "3\n");
    // From "z x y" the first tag goes between the other two. That needs a weight between theirs,
    // which exists only if they differ.
    facade->moveTagAtIndex(0, 1);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(DatabaseTest::dump(facade->database(), tagOrder), "x z y\n");

    TasksContainerWrapper* all = facade->containerAllTasks();
    // The wrapper's container may be a decorated one; the call reaches the object container
    // beneath it, here the one of all tasks.
    EXPECT_NE(dynamic_cast<AllTasksContainer*>(MainDataProvider::dbObjectsContainerFromContainer(all->container())),
              nullptr);
    EXPECT_EQ(MainDataProvider::dbObjectsContainerFromContainer(nullptr), nullptr);

    EXPECT_EQ(ListWrapper::maxLengthTitle(), 255);
    EXPECT_EQ(TagWrapper::maxLengthTitle(), 255);

    // The delegate is created directly in the database, and its wrapper is then fetched from the
    // factory.
    auto* row = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
    DelegateWrapper* ann = facade->wrapperFactory()->wrapperForDelegate(row);
    TaskWrapper* first = task(a, "first");
    TaskWrapper* second = task(a, "second");
    TaskWrapper* stays = task(a, "stays");
    first->setDelegate(ann);
    second->setDelegate(ann);
    facade->createNewEdge(first, second);
    facade->createNewEdge(second, stays);
    ASSERT_TRUE(facade->commitChanges());
    TaskGraphContainerWrapper* graph = ann->tasksGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(ann->tasksGraph(), graph) << "made once";
    // Just the two tasks given to the delegate are vertices. The link from second to stays has one
    // end outside the graph, so one edge is counted of the two made.
    EXPECT_EQ(graph->verticesCount(), 2u);
    EXPECT_EQ(graph->edgesCount(), 1u);

    // A selection gathered at run time.
    std::vector<TaskWrapper*> selection;
    for (TaskWrapper* t : {first, second})
        selection.push_back(t);
    // Takes the tasks as a group: the link between first and second survives since both move,
    // while the one to stays is cut because it would join two lists.
    b->moveTasks(selection);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(first->list(), b);
    EXPECT_EQ(second->list(), b);
    EXPECT_TRUE(facade->isAdjacentTask(first, second)) << "links among the moved tasks stay";
    EXPECT_FALSE(facade->isAdjacentTask(second, stays)) << "a link to a task left behind goes";
}

TEST_F(FacadeFixture, SyncControllerFollowsSyncStateUntilTheFacadeGoes)
{
    SyncController* controller = facade->syncController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(facade->syncController(), controller);
    // Posted by hand on the database's own notification, so the count of 1 shows that the
    // controller listens to this database and is registered once, even though it was asked for
    // twice.
    facade->database()->syncStateNotification()->post();
    EXPECT_EQ(controller->syncStateChanges(), 1u);
}

} // namespace
