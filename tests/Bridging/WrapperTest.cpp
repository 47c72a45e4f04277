// The object wrappers and the wrapper factory over a facade's database.

#include "Graph/ImaginaryEdge.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "support/FacadeTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Drives the wrappers through a facade: each test makes rows with the fixture's helpers, the
// facade or its database, changes them through wrappers and checks the getters, the stored rows or
// the pointers the factory hands back. Several checks depend on order, because some results, such
// as tag weights, are read from stored links and so need a commit first. Others compare wrapper
// pointers, since the factory must give the same wrapper for the same object while it is cached.
TEST_F(FacadeFixture, TitlesForUIUsePlaceholdersAndOneLine)
{
    ListWrapper* home = list("");
    // The local variable hides the fixture's helper of the same name, so the call needs this->.
    TaskWrapper* task = this->task(home);
    TagWrapper* tag = facade->createNewTag();
    // The whitespace-only row is where the kinds differ: a task falls back to its placeholder,
    // while a list and a tag show an empty string. Only a truly empty title gives all three a
    // placeholder.
    struct Case {
        std::u16string title, taskUI, listUI, tagUI;
    } cases[] = {
        {u"", u"Untitled Task", u"Untitled List", u"Untitled Tag"},
        {u"Buy\nmilk", u"Buy milk", u"Buy milk", u"Buy milk"},
        {u" \n\t", u"Untitled Task", u"", u""},
        {u"Plain", u"Plain", u"Plain", u"Plain"},
    };
    for (const Case& c : cases) {
        task->setTitle(c.title);
        home->setTitle(c.title);
        tag->setTitle(c.title);
        // The stored title keeps its line break; only the text for the UI is joined into one line.
        EXPECT_EQ(task->title(), c.title);
        EXPECT_EQ(task->titleForUI(), c.taskUI);
        EXPECT_EQ(home->titleForUI(), c.listUI);
        EXPECT_EQ(tag->titleForUI(), c.tagUI);
    }
}

TEST_F(FacadeFixture, TagWeightsAndMoves)
{
    TaskWrapper* task = this->task(list("Home"), "Pack");
    ASSERT_TRUE(facade->commitChanges());
    std::vector<TagWrapper*> tags;
    for (const char16_t* title : {u"a", u"b", u"c", u"d"}) {
        tags.push_back(facade->createNewTag());
        tags.back()->setTitle(title);
    }
    ASSERT_TRUE(facade->commitChanges());
    // The next weight is read from the stored links: commit after each.
    for (TagWrapper* tag : tags) {
        task->addTag(tag);
        ASSERT_TRUE(facade->commitChanges());
    }
    // Adding a tag the task already has must change nothing: the dump below still shows four
    // links, with a at 1.0.
    task->addTag(tags[0]);
    ASSERT_TRUE(facade->commitChanges());
    // Reads the stored link rows with SQL instead of asking the wrapper, so weights and order are
    // checked exactly as saved.
    auto order = [&] {
        return DatabaseTest::dump(facade->database(),
                                  ("SELECT tags.title, tag_links.orderWeight FROM tag_links JOIN tags ON tags.rowid = "
                                   "tag_id WHERE task_id = " +
                                   std::to_string(task->objectID()) + " ORDER BY tag_links.orderWeight")
                                      .c_str());
    };
    EXPECT_EQ(order(), "a|1.0\nb|2.0\nc|3.0\nd|4.0\n");
    EXPECT_EQ(task->numberOfTags(), 4u);
    EXPECT_TRUE(task->hasTag(tags[2]));

    // Positions count from zero, and the moves build on each other. A move rewrites only the moved
    // tag's weight: at the end b gets 4.0 + 1 = 5.0, between c (3.0) and d (4.0) a gets 3.5, and
    // between c (3.0) and a (3.5) b gets 3.25. Moving to the same place, or from position 9 of
    // four tags, leaves every weight alone.
    struct Move {
        uint64_t from, to;
        const char* after;
    } moves[] = {
        {1, 1, "a|1.0\nb|2.0\nc|3.0\nd|4.0\n"},
        {1, 0, "b|0.5\na|1.0\nc|3.0\nd|4.0\n"},
        {0, 3, "a|1.0\nc|3.0\nd|4.0\nb|5.0\n"},
        {0, 1, "c|3.0\na|3.5\nd|4.0\nb|5.0\n"},
        {3, 1, "c|3.0\nb|3.25\na|3.5\nd|4.0\n"},
        {9, 0, "c|3.0\nb|3.25\na|3.5\nd|4.0\n"},
    };
    for (const Move& move : moves) {
        task->moveTag(move.from, move.to);
        // The next move starts from the stored weights, so this one has to be saved first.
        ASSERT_TRUE(facade->commitChanges());
        EXPECT_EQ(order(), move.after) << move.from << " -> " << move.to;
    }
    task->removeTag(tags[0]);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_FALSE(task->hasTag(tags[0]));

    // A task that never had a tag must answer these queries with false and zero.
    TaskWrapper* fresh = this->task(list("New"));
    EXPECT_FALSE(fresh->hasTag(tags[1]));
    EXPECT_FALSE(fresh->hasAnyTags());
    EXPECT_EQ(fresh->numberOfTags(), 0u);
}

TEST_F(FacadeFixture, CanConnectOnlyUnlinkedTasksOfOneList)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    TaskWrapper* elsewhere = task(list("Work"), "c");
    ASSERT_TRUE(facade->commitChanges());
    // Either direction is allowed before a link exists. The task itself, a task of another list
    // and null are refused.
    struct Case {
        TaskWrapper *from, *to;
        bool expected;
    } before[] = {{a, b, true}, {b, a, true}, {a, a, false}, {a, elsewhere, false}, {a, nullptr, false}};
    for (const Case& c : before)
        EXPECT_EQ(c.from->canConnectTo(c.to), c.expected);
    EdgeWrapper* edge = facade->createNewEdge(a, b);
    EXPECT_EQ(edge->from(), a);
    EXPECT_EQ(edge->to(), b);
    EXPECT_FALSE(edge->isImaginary());
    // The edge runs only from a to b, yet it blocks both directions, so a pair cannot be linked
    // back into a two-task loop.
    EXPECT_FALSE(a->canConnectTo(b));
    EXPECT_FALSE(b->canConnectTo(a));
}

TEST_F(FacadeFixture, TheDueDateFlagIsIndependentOfTheStoredDate)
{
    ListWrapper* home = list("Home");
    TaskWrapper* task = this->task(home, "pay");
    const double day = 86400, now = 800272830.0;
    // The date is set before the flag, and each has its own setter; the checks below rely on
    // neither one changing the other.
    task->setDueDate(now + 10 * day);
    task->setHasDueDate(true);
    EXPECT_DOUBLE_EQ(task->dueDate(), now + 10 * day);
    task->setHasDueDate(false);
    EXPECT_FALSE(task->hasDueDate());
    EXPECT_FALSE(task->isOverdue());
    // Clearing the flag hides the due date but must not erase it, so switching it on again can
    // bring back the old date.
    EXPECT_DOUBLE_EQ(task->dueDate(), now + 10 * day);
    task->setComplete(true);
    EXPECT_GT(task->completionDate(), 0);
    double stamped = task->completionDate();
    task->setComplete(false);
    // Reopening a task keeps the completion stamp, so a date greater than zero does not by itself
    // mean that the task is complete.
    EXPECT_EQ(task->completionDate(), stamped);
}

TEST_F(FacadeFixture, FactoryDropsDeletedTasksButKeepsDelegatesAndLocations)
{
    DatabaseWrapperFactory* factory = facade->wrapperFactory();
    TaskWrapper* created = task(list("Home"), "x");
    auto* person = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
    auto* place = dynamic_cast<Location*>(facade->database()->createObject(DataManager::locationEntity()));
    ASSERT_TRUE(facade->commitChanges());
    // Looking up by the task or by the wrapper's database object must lead to the one wrapper
    // already made, not to a second one.
    EXPECT_EQ(factory->wrapperForObject(created->task()), created);
    EXPECT_EQ(factory->wrapperForObject(created->dbObject()), created);
    EXPECT_EQ(factory->wrapperForObject(nullptr), nullptr);
    // The handles keep both wrappers for the pointer comparisons after the deletion.
    ObjPtr<DelegateWrapper> delegate(factory->wrapperForDelegate(person));
    ObjPtr<LocationWrapper> location(factory->wrapperForLocation(place));
    EXPECT_EQ(delegate->nameForUI(), u"Unnamed Person");
    EXPECT_EQ(delegate->contact(), std::nullopt);
    // The radius is clamped into 100 to 50000 rather than refused: 20 is raised to 100 and 80000
    // is lowered to 50000.
    location->setRadius(20);
    EXPECT_EQ(location->radius(), 100);
    location->setRadius(80000);
    EXPECT_EQ(location->radius(), 50000);

    facade->deleteObject(delegate.get());
    facade->deleteObject(location.get());
    ASSERT_TRUE(facade->commitChanges());
    // Even after the deletion is committed, the factory still answers with the same delegate and
    // location wrappers.
    EXPECT_EQ(factory->wrapperForDelegate(person), delegate.get());
    EXPECT_EQ(factory->wrapperForLocation(place), location.get());
}

// Stands in for the contacts service. It finds a contact for whatever identifier it is given, so a
// missing result can only come from the wrapper's own conditions, and it counts the access
// requests.
struct FakeContacts : ContactsProvider {
    bool granted = false;
    int requests = 0;
    void requestAccessIfNeeded() override { ++requests; }
    bool hasAccess() const override { return granted; }
    std::optional<Contact> contactWithIdentifier(const std::string& identifier) override
    {
        return Contact{identifier, u"Ada", u"L", u"Ada L"};
    }
};

TEST_F(FacadeFixture, ContactsNeedAnIdentifierAndAccess)
{
    auto contacts = std::make_unique<FakeContacts>();
    // The facade takes over the provider below; this plain pointer lets the test still flip the
    // access and read the counter.
    FakeContacts* fake = contacts.get();
    facade->setContactsProvider(std::move(contacts));
    auto* person = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
    DelegateWrapper* delegate = facade->wrapperFactory()->wrapperForDelegate(person);
    EXPECT_EQ(delegate->contact(), std::nullopt);
    // Without an identifier there is nothing to look up, so the user must not be asked for access.
    EXPECT_EQ(fake->requests, 0);
    person->setContactsIdentifier(adopt(ZFoundation::String::fromUTF8("abc")).get());
    // The identifier alone is not enough: access is requested here but still denied, so no contact
    // comes back.
    EXPECT_EQ(delegate->contact(), std::nullopt);
    fake->granted = true;
    ASSERT_TRUE(delegate->contact());
    EXPECT_EQ(delegate->contact()->givenName, u"Ada");
    // Three lookups were made since the identifier was set, but only two requests counted, so one
    // of them was answered without asking again.
    EXPECT_EQ(fake->requests, 2);
}

TEST_F(FacadeFixture, ImaginaryEdgeWrappersLiveAsLongAsTheirLink)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    DatabaseWrapperFactory* factory = facade->wrapperFactory();
    // The test holds its own reference to the edge, which decides below when the edge goes away.
    auto edge = adopt(new ZDatabase::ImaginaryEdge());
    edge->initWithVertices(a->task(), b->task());
    EdgeWrapper* wrapper = factory->wrapperForEdge(edge.get());
    EXPECT_EQ(factory->wrapperForObject(edge.get()), wrapper);
    EXPECT_TRUE(wrapper->isImaginary());
    // An imaginary edge has no database row behind it, so code that takes an edge wrapper's
    // database object must expect null.
    EXPECT_EQ(wrapper->dbObject(), nullptr);
    EXPECT_EQ(wrapper->from(), a);
    size_t before = factory->cachedWrapperCount();
    // The edge is still held here, so the purge must leave its wrapper in the cache.
    factory->purgeImaginaryEdgeWrappers();
    EXPECT_EQ(factory->cachedWrapperCount(), before);
    edge.reset();
    factory->purgeImaginaryEdgeWrappers();
    // Releasing the edge and then purging removes exactly one entry; the wrappers of the tasks and
    // the list stay.
    EXPECT_EQ(factory->cachedWrapperCount(), before - 1);
}

// Four threads ask for the wrappers of every task and link while the
// factory is cold; each object must come back as one wrapper.
TEST_F(FacadeFixture, OneWrapperPerObjectFromFourThreads)
{
    ListWrapper* home = list("Home");
    std::vector<Task*> tasks;
    for (int i = 0; i < 200; ++i)
        tasks.push_back(task(home)->task());
    ASSERT_TRUE(facade->commitChanges());
    // Creating the tasks already filled the cache. Emptying it makes the threads race to create
    // the wrappers, and it is why the tasks are kept as Task pointers rather than wrappers.
    facade->wrapperFactory()->deleteAllData();
    DatabaseWrapperFactory* factory = facade->wrapperFactory();

    // Each thread appends only to its own inner vector, so the results need no lock.
    std::vector<std::vector<ObjectWrapper*>> seen(4);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread waits until all four have arrived, so that the lookups overlap instead
            // of running one after another.
            ++ready;
            while (ready < 4) {
            }
            for (size_t i = 0; i < tasks.size(); ++i) {
                // Odd threads walk backwards, from index 199 down to 0, so threads also meet at
                // objects from opposite ends. The checks below mirror the index for threads 1 and
                // 3.
                size_t index = t % 2 ? tasks.size() - 1 - i : i;
                seen[t].push_back(factory->wrapperForObject(tasks[index]));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < tasks.size(); ++i) {
        ObjectWrapper* expected = factory->wrapperForTask(tasks[i]);
        EXPECT_EQ(seen[0][i], expected);
        EXPECT_EQ(seen[1][tasks.size() - 1 - i], expected);
        EXPECT_EQ(seen[2][i], expected);
        EXPECT_EQ(seen[3][tasks.size() - 1 - i], expected);
    }
    // One entry per task shows that no thread left a duplicate behind.
    EXPECT_EQ(factory->cachedWrapperCount(), tasks.size());
}

} // namespace
