// The containers of lists, tags, delegates and locations, shared and per
// task: what each commit changes in them, and moving lists and tags.

#include "Model/TaskContainerSupport.h"

#include "Foundation/String.h"
#include "Model/EntityContainers.h"
#include "Model/TaskDBData.h"
#include "Model/TaskEntityContainers.h"

#include <functional>
#include <vector>

namespace {

using namespace TaskModelTest;
using DatabaseTest::StatementCounter;
using QuilloryTest::ChangeRecorder;

// Commits small edits to lists, tags, delegates, locations and their links to tasks, and compares
// the rows of the affected containers and the flags their change analyses raise. Some containers
// are shared and come from the manager; others are made for one task and see just that task's
// side. A recorder's take() answers what was reported since the last take(), so each edit is
// committed and taken before the next one, except where a test wants several reports together.
class EntityContainersTest : public TaskContainerFixture {
protected:
    // The values of one key of the container's rows, separated by spaces.
    static std::string column(ZFoundation::Container* c, const char* key = "title")
    {
        std::string out;
        for (uint64_t i = 0; i < c->count(); ++i) {
            auto* row = dynamic_cast<ZDatabase::DBObject*>(c->objectAtIndex(i));
            auto* text = dynamic_cast<ZFoundation::String*>(row->objectForKey(str(key).get()));
            // A value that is missing or is not a string shows as "?", so it cannot be mistaken
            // for an empty title.
            out += (i ? " " : "") + std::string(text ? text->utf8() : "?");
        }
        return out;
    }
    // The new location is still pending: containers show it after the caller's commit.
    Location* location(const char* title)
    {
        auto* place = create<Location>(DataManager::locationEntity());
        place->setTitle(str(title).get());
        return place;
    }
};

TEST_F(EntityContainersTest, ListsFollowTitlesWithoutReadingAndWeightsByReading)
{
    TaskList* a = list("A", 1);
    list("B", 2);
    list("C", 3);
    ASSERT_TRUE(commit());
    ListsContainer* lists = manager->listsContainer();
    ASSERT_EQ(column(lists), "A B C");
    ChangeRecorder changes(lists);

    a->setTitle(str("A2").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "content");
    // Made after the commit, so the commit's own statements are not counted. Zero means the new
    // title came from the row object already in memory.
    StatementCounter statements(db()->connection());
    EXPECT_EQ(column(lists), "A2 B C");
    EXPECT_EQ(statements.count(), 0);

    // The second index is the position after the move: A2 goes from 0 to 2, giving B C A2, and the
    // later move from 2 to 1 gives B A2 C.
    lists->moveList(0, 2);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "order");
    EXPECT_EQ(column(lists), "B C A2");
    lists->moveList(2, 1);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "order");
    EXPECT_EQ(column(lists), "B A2 C");

    // Weight 0 sorts D ahead of the lists already there. A new row is reported as a count change,
    // not as a change of order.
    list("D", 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changes.take(), "count");
    EXPECT_EQ(column(lists), "D B A2 C");
}

TEST_F(EntityContainersTest, TagsMoveAndMatchTitlesExactly)
{
    tag("home", 1);
    tag("Work", 1); // equal weights: by title
    tag("errand", 2);
    ASSERT_TRUE(commit());
    TagsContainer* tags = manager->tagsContainer();
    // "Work" before "home" shows that titles of equal weight are compared with case, capitals
    // first; ignoring case would put "home" first.
    ASSERT_EQ(column(tags), "Work home errand");
    EXPECT_TRUE(tags->containsTagWithTitle(str("home").get()));
    EXPECT_FALSE(tags->containsTagWithTitle(str("Home").get()));
    // Takes the last tag to the front; the other two keep their order.
    tags->moveTag(2, 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(column(tags), "errand Work home");
}

TEST_F(EntityContainersTest, ANewDelegateOrLocationAppears)
{
    DelegatesContainer* people = manager->delegatesContainer();
    LocationsContainer* places = manager->locationsContainer();
    // Both containers are read while empty, so the rows found later must come from following the
    // commit and not from a first read.
    EXPECT_EQ(people->count(), 0u);
    EXPECT_EQ(places->count(), 0u);
    auto* ann = create<Delegate>(DataManager::delegateEntity());
    ann->setName(str("Ann").get());
    location("Office");
    ASSERT_TRUE(commit());
    // Delegates carry a name instead of a title, so the key is given here.
    EXPECT_EQ(column(people, "name"), "Ann");
    EXPECT_EQ(column(places), "Office");
}

TEST_F(EntityContainersTest, LocationsATaskCouldGetFollowNewLocationsAndItsOwn)
{
    Location* office = location("Office");
    Task* a = task("A");
    Task* b = task("B");
    ASSERT_TRUE(commit());
    // Made for one task and owned by the test, unlike the shared containers that the manager hands
    // out.
    auto forA = adopt((new NotAssignedLocationsContainer())->initWithTask(a));
    auto forB = adopt((new NotAssignedLocationsContainer())->initWithTask(b));
    auto assignedA = adopt((new AssignedLocationsContainer())->initWithTask(a));
    ASSERT_EQ(column(forA.get()), "Office");
    EXPECT_EQ(assignedA->count(), 0u);
    ChangeRecorder changesA(forA.get()), changesB(forB.get());

    Location* home = location("Home");
    ASSERT_TRUE(commit());
    // A new location has no tie to either task, so both containers gain it.
    EXPECT_EQ(changesA.take(), "count");
    EXPECT_EQ(changesB.take(), "count");
    EXPECT_EQ(column(forA.get()), "Home Office");

    a->setLocation(home);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changesA.take(), "count");
    // "quiet" means that the commit raised no flag: Home is still a location that B could get.
    EXPECT_EQ(changesB.take(), "quiet");
    EXPECT_EQ(column(forA.get()), "Office");
    EXPECT_EQ(column(forB.get()), "Home Office");
    EXPECT_EQ(column(assignedA.get()), "Home");

    office->setTitle(str("Desk").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changesA.take(), "content");
}

// The locations that have tasks: each commit's change as the container
// reports it (a count change reads the rows again), and its rows after.
TEST_F(EntityContainersTest, LocationsWithTasksFollowOnlyWhatMovesTheirTasks)
{
    Location* office = location("Office");
    Location* home = location("Home");
    location("Idle");
    Task* a = task("A");
    a->setLocation(office);
    Task* b = task("B");
    ASSERT_TRUE(commit());
    auto* places = manager->locationsWithAssignedTasksContainer();
    // The accessor's declared type is more general, so the cast checks which class it really made.
    ASSERT_NE(dynamic_cast<LocationsWithAssignedTasksContainer*>(places), nullptr);
    ASSERT_EQ(column(places), "Office");
    ChangeRecorder changes(places);
    // Set by the fourth step and used by the eighth. The lambdas capture it by reference, so the
    // steps have to run in this order.
    Task* c = nullptr;
    struct Step {
        const char* what;
        std::function<void()> edit;
        const char* change;
        const char* rows;
    };
    // Rows can stay the same under a "count" change: when B joins C at Home, and when C is then
    // deleted while B remains. Renaming Office to Desk also changes the order, because Desk sorts
    // before Home and Office after it. Deleting the last location takes it away although A and E
    // were still there.
    const std::vector<Step> steps = {
        {"a task's title", [&] { b->setTitle(str("B2").get()); }, "quiet", "Office"},
        {"a new task without a location", [&] { task("D"); }, "quiet", "Office"},
        {"a new task at a location already there", [&] { task("E")->setLocation(office); }, "quiet", "Office"},
        {"a new task at another location", [&] { (c = task("C"))->setLocation(home); }, "count", "Home Office"},
        {"a task moving to a location", [&] { b->setLocation(home); }, "count", "Home Office"},
        {"a location's title", [&] { office->setTitle(str("Desk").get()); }, "content order", "Desk Home"},
        {"a location's radius", [&] { office->setRadius(250); }, "content", "Desk Home"},
        {"one of two tasks at a location deleted", [&] { db()->deleteObject(c->taskRow()); }, "count", "Desk Home"},
        {"the last task at a location deleted", [&] { db()->deleteObject(b->taskRow()); }, "count", "Desk"},
        {"a location with a task deleted", [&] { db()->deleteObject(office); }, "count", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        ASSERT_TRUE(commit());
        EXPECT_EQ(changes.take(), step.change);
        EXPECT_EQ(column(places), step.rows);
    }
}

TEST_F(EntityContainersTest, DelegatesATaskHasOrCouldGet)
{
    auto* ann = create<Delegate>(DataManager::delegateEntity());
    ann->setName(str("Ann").get());
    auto* bob = create<Delegate>(DataManager::delegateEntity());
    bob->setName(str("Bob").get());
    Task* a = task("A");
    ASSERT_TRUE(commit());
    auto assigned = adopt((new AssignedDelegatesContainer())->initWithTask(a));
    auto others = adopt((new NotAssignedDelegatesContainer())->initWithTask(a));
    // With no delegate set, the first container is empty and the second holds everyone; between
    // them they cover both delegates.
    EXPECT_EQ(column(assigned.get(), "name"), "");
    EXPECT_EQ(column(others.get(), "name"), "Ann Bob");
    // Bob moves from one container to the other in a single commit.
    a->setDelegate(bob);
    ASSERT_TRUE(commit());
    EXPECT_EQ(column(assigned.get(), "name"), "Bob");
    EXPECT_EQ(column(others.get(), "name"), "Ann");
}

TEST_F(EntityContainersTest, ATasksTagsFollowItsOwnLinksOnly)
{
    Tag* red = tag("red", 1);
    Tag* blue = tag("blue", 2);
    tag("green", 3);
    Task* a = task("A");
    Task* b = task("B");
    ASSERT_TRUE(commit());
    a->addTag(red);
    a->addTag(blue);
    b->addTag(red);
    ASSERT_TRUE(commit());
    // These two belong to their tasks and are not adopted here, while the container of remaining
    // tags below is made and owned by the test.
    AssignedTagsContainer* tagsOfA = a->assignedTagsContainer();
    AssignedTagsContainer* tagsOfB = b->assignedTagsContainer();
    auto othersOfA = adopt((new NotAssignedTagsContainer())->initWithTask(a));
    ASSERT_EQ(column(tagsOfA), "red blue");
    ASSERT_EQ(column(othersOfA.get()), "green");
    ASSERT_EQ(column(tagsOfB), "red");
    ChangeRecorder changesA(tagsOfA), changesB(tagsOfB);

    // Reorders A's own links. The tags' weights are untouched, which shows below, where red still
    // comes before green.
    a->moveTag(0, 1);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changesA.take(), "order");
    EXPECT_EQ(column(tagsOfA), "blue red");

    a->removeTag(red);
    ASSERT_TRUE(commit());
    EXPECT_EQ(changesA.take(), "count");
    // One entry for each commit since the recorder was made, the move and the removal. Both
    // concern A's links, so B, which still has red, reports nothing.
    EXPECT_EQ(changesB.take(), "quiet, quiet");
    EXPECT_EQ(column(tagsOfA), "blue");
    EXPECT_EQ(column(othersOfA.get()), "red green");

    // A no longer has red, so its new title is a content change for B's container alone.
    red->setTitle(str("crimson").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(changesB.take(), "content");
    EXPECT_EQ(changesA.take(), "quiet");
}

} // namespace
