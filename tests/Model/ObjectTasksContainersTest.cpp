// The task containers of one object: a list's tasks in link-group order,
// a delegate's, a location's and a tag's tasks, and a task's linked tasks.

#include "Model/TaskContainerSupport.h"

#include "Foundation/String.h"
#include "Graph/EdgeDBData.h"
#include "Model/LinkedTasksContainers.h"
#include "Model/ListContentsContainer.h"
#include "Model/OwnerTasksContainers.h"
#include "Model/TaggedTasksContainer.h"

#include <map>

namespace {

using namespace TaskModelTest;
using QuilloryTest::ChangeRecorder;

class ObjectTasksTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first because the lists and the commit below rely on what it
        // prepares.
        TaskContainerFixture::SetUp();
        home = list("Home", 1);
        work = list("Work", 2);
        ASSERT_TRUE(commit());
    }
    // A task created one second after the previous one, in the list.
    Task* at(const char* title, TaskList* in)
    {
        // Moving the clock gives each task its own creation time, so orders that fall back on
        // creation have no ties.
        clock.seconds += 1;
        Task* t = task(title);
        t->setList(in);
        byName[title] = t;
        return t;
    }
    TaskList* home = nullptr;
    TaskList* work = nullptr;
    std::map<std::string, Task*> byName;
};

TEST_F(ObjectTasksTest, AListsTasksComeByLinkGroupWeightThenLayerAndUnlinkedLast)
{
    EXPECT_EQ(home->contentsContainer()->count(), 0u);
    // An empty list has no sections at all, not one empty section.
    EXPECT_EQ(home->contentsContainer()->sectionsCount(), 0u);
    at("X", home);
    Task* r = at("R", work); // its group spans both lists and is the oldest
    Task* p = at("P", home);
    Task* q = at("Q", home);
    Task* s = at("S", home);
    // The groups are R with S and P with Q. R is older than P, so S leads although it was created
    // last; R itself is in the other list and does not show. P precedes Q as the source of their
    // link, and X, the oldest task, comes last because it has no link.
    link(p, q);
    link(r, s);
    ASSERT_TRUE(commit());
    ListContentsContainer* contents = home->contentsContainer();
    EXPECT_EQ(sections(contents), "-: S P Q X") << "one untitled section";
    EXPECT_EQ(contents, home->contentsContainer()) << "made once, kept by the list";

    // The in-memory order agrees with the query's.
    ZFoundation::SortDescriptors descriptors = contents->sortDescriptors();
    // Strictly less than zero means that neighbours are in order and never tie, so the descriptors
    // alone settle the order of these rows.
    for (uint64_t i = 1; i < contents->count(); ++i)
        EXPECT_LT(ZFoundation::SortDescriptor::compareObjects(contents->objectAtIndex(i - 1),
                                                               contents->objectAtIndex(i), descriptors),
                  0);
}

TEST_F(ObjectTasksTest, MovingATaskBetweenListsChangesTheCountOfBoth)
{
    at("A", home);
    Task* b = at("B", home);
    at("C", work);
    ASSERT_TRUE(commit());
    ListContentsContainer* from = home->contentsContainer();
    ListContentsContainer* to = work->contentsContainer();
    ASSERT_EQ(titles(from), "A B");
    ASSERT_EQ(titles(to), "C");
    // The recorders are attached after both containers were read, so they hear the move and not
    // the first reading.
    ChangeRecorder fromChanges(from), toChanges(to);
    ZFoundation::ContainerRecord moved = from->recordAtIndex(1);
    b->setList(work);
    // The record was taken while B was still in Home. It is out of scope as soon as the list is
    // set, before the commit.
    EXPECT_TRUE(from->isRecordOutOfScope(moved));
    ASSERT_TRUE(commit());
    EXPECT_EQ(fromChanges.take(), "count");
    EXPECT_EQ(toChanges.take(), "count");
    EXPECT_EQ(titles(from), "A");
    // B was created one second before C, so it comes first although it joined Work later.
    EXPECT_EQ(titles(to), "B C") << "unlinked tasks by creation";

    b->setNotes(str("n").get());
    ASSERT_TRUE(commit());
    // New notes change a row without adding or removing one, so Work reports content. Home no
    // longer holds B and must stay quiet.
    EXPECT_EQ(toChanges.take(), "content");
    EXPECT_EQ(fromChanges.take(), "quiet");
}

TEST_F(ObjectTasksTest, ANewlyDelegatedOrPlacedTaskAppears)
{
    auto* person = create<Delegate>(DataManager::delegateEntity());
    person->setName(str("Ann").get());
    auto* place = create<Location>(DataManager::locationEntity());
    place->setTitle(str("Office").get());
    Task* a = at("A", work);
    a->setDelegate(person);
    ASSERT_TRUE(commit());
    DelegateTasksContainer* delegated = person->tasksContainer();
    LocationTasksContainer* placed = place->tasksContainer();
    ASSERT_NE(delegated, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(sections(delegated), "Work: A");
    EXPECT_EQ(placed->count(), 0u);

    // Both containers have been read by now, so B has to reach them through the commit; the
    // location's was read as empty.
    Task* b = at("B", home);
    b->setDelegate(person);
    b->setLocation(place);
    ASSERT_TRUE(commit());
    // Sections follow the lists, so B under Home precedes A, the older task.
    EXPECT_EQ(sections(delegated), "Home: B | Work: A");
    EXPECT_EQ(sections(placed), "Home: B");
}

TEST_F(ObjectTasksTest, ATagsTasksFollowItsLinks)
{
    Tag* urgent = tag("urgent");
    Task* a = at("A", home);
    Task* b = at("B", work);
    a->addTag(urgent);
    ASSERT_TRUE(commit());
    auto tagged = adopt((new TaggedTasksContainer())->initWithTag(urgent));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(sections(tagged.get()), "Home: A");
    ChangeRecorder changes(tagged.get());

    // Only a link is added here; B's title and list stay as they were, yet the container must gain
    // a row.
    b->addTag(urgent);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "count");
    EXPECT_EQ(sections(tagged.get()), "Home: A | Work: B");

    // A still carries the tag, so its new title counts as a content change.
    a->setTitle(str("A2").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "content");

    a->removeTag(urgent);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "count");
    EXPECT_EQ(sections(tagged.get()), "Work: B");

    // Another tag's links do not concern it.
    Tag* other = tag("other");
    ASSERT_TRUE(commit());
    // Drops whatever the new tag's own commit recorded, so the quiet expected below speaks for the
    // link alone.
    changes.take();
    a->addTag(other);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "quiet");
}

TEST_F(ObjectTasksTest, DeletingATagEmptiesItsTasks)
{
    Tag* gone = tag("gone");
    Task* a = at("A", home);
    Task* b = at("B", work);
    a->addTag(gone);
    b->addTag(gone);
    ASSERT_TRUE(commit());
    auto tagged = adopt((new TaggedTasksContainer())->initWithTag(gone));
    ASSERT_NE(tagged, nullptr);
    ASSERT_EQ(sections(tagged.get()), "Home: A | Work: B");
    ChangeRecorder changes(tagged.get());

    db()->deleteObject(gone);
    ASSERT_TRUE(commit());
    // Both rows go in one commit and are reported as a single count change.
    EXPECT_EQ(changes.take(), "count");
    EXPECT_EQ(tagged->count(), 0u);
    EXPECT_EQ(tagged->tag(), gone) << "keeps its tag";

    // A new tag may be given the deleted one's row id; its tasks are not
    // the deleted tag's.
    Tag* next = tag("next");
    // Both former members change in one commit, B by a link to the new tag and A by its title.
    // Neither may bring a row back.
    b->addTag(next);
    a->setTitle(str("A2").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(tagged->count(), 0u);
}

TEST_F(ObjectTasksTest, ATasksDependentAndEnablingTasksFollowItsLinks)
{
    Task* a = at("A", home);
    Task* b = at("B", home);
    Task* c = at("C", work);
    link(a, b);
    ASSERT_TRUE(commit());
    // A link runs from the enabling task to the dependent one: link(a, b) puts B among A's
    // dependents. C has no link yet, so its enablers start empty.
    TaskDependentTasksContainer* dependents = a->dependentTasksContainer();
    TaskEnablingTasksContainer* enablers = c->enablingTasksContainer();
    ASSERT_EQ(titles(dependents), "B");
    ASSERT_EQ(titles(enablers), "");
    ChangeRecorder dependentChanges(dependents), enablerChanges(enablers);

    // One link changes two containers, as A gains a dependent and C an enabler. The edge is kept
    // so that its row can be deleted later.
    ZDatabase::Edge* ac = link(a, c);
    ASSERT_TRUE(commit());
    EXPECT_EQ(dependentChanges.take(), "count");
    EXPECT_EQ(enablerChanges.take(), "count");
    EXPECT_EQ(titles(dependents), "B C");
    EXPECT_EQ(titles(enablers), "A");

    // A completed task stays among the dependents; only its content is reported as changed.
    b->setComplete(true);
    ASSERT_TRUE(commit());
    EXPECT_EQ(dependentChanges.take(), "content");
    EXPECT_EQ(titles(dependents), "B C") << "content changes keep the rows";

    // The pool's renumbering may follow in a commit of its own.
    db()->deleteObject(ac->row());
    ASSERT_TRUE(commit());
    // Looks for count within the recorded text, not for an exact match, since a further commit may
    // add words of its own.
    EXPECT_NE(dependentChanges.take().find("count"), std::string::npos);
    EXPECT_NE(enablerChanges.take().find("count"), std::string::npos);
    // Deleting the link to C leaves the one from A to B in place.
    EXPECT_EQ(titles(dependents), "B");
    EXPECT_EQ(titles(enablers), "");
}

} // namespace
