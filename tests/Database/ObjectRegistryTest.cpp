/*
 * Exercises the rule that a cached row has one object, which the database answers by id, by query
 * and by ForeignID until a delete, a reset or the end of the database lets go of it. Tests start
 * from a stored sample that includes tasks 5 and 6, lists 1 and 2 and a link from 5 to 6, and most
 * compare pointers to tell a cached answer from a fresh load. Where pointers do not settle it, a
 * statement counter shows whether SQL ran, and event logs show the order of callbacks and
 * notifications.
 */
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::StatementCounter;
using DatabaseTest::str;

namespace {

struct CallbackLog {
    std::vector<std::string> events;
};

void registered(DBObject* object, void* context)
{
    // The state is read during the call, so the log keeps what the callback saw even though a
    // loaded object turns Clean afterwards.
    static_cast<CallbackLog*>(context)->events.push_back("registered state " + std::to_string(object->state()));
}

void unregistered(DBObject* object, void* context)
{
    static_cast<CallbackLog*>(context)->events.push_back("unregistered state " + std::to_string(object->state()));
}

class ObjectRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // database and the sample rows without checking for them again.
        ASSERT_TRUE(data.db->isOpen());
        ASSERT_TRUE(data.storeSample());
    }

    ObjectDatabase data;
};

} // namespace

TEST_F(ObjectRegistryTest, TemporaryIdsCountDownAcrossEntitiesAndAreFoundWithoutAQuery)
{
    DBObject* first = data.db->createObject(data.lists());
    DBObject* second = data.db->createObject(data.tasks());
    EXPECT_LT(first->rowid(), 0);
    // One counter serves both entities: were the list given -1, the task would get -2.
    EXPECT_EQ(second->rowid(), first->rowid() - 1);

    // Created after the two objects, so that it counts only the look-ups below.
    StatementCounter counter(data.db->connection());
    EXPECT_EQ(data.db->objectWithID(second->rowid(), data.tasks()), second);
    // An id 100 below the newest one belongs to no object. Neither it nor 0 can name a stored row,
    // so both answer null without SQL, as the count of 0 confirms.
    EXPECT_FALSE(data.db->objectWithID(second->rowid() - 100, data.tasks()));
    EXPECT_FALSE(data.db->objectWithID(0, data.tasks()));
    EXPECT_EQ(counter.count(), 0);
    // A positive id that is not cached yet costs exactly one statement.
    EXPECT_TRUE(data.db->objectWithID(5, data.tasks()));
    EXPECT_EQ(counter.count(), 1);
    EXPECT_FALSE(data.db->objectWithID(99, data.tasks()));
}

TEST_F(ObjectRegistryTest, QueriesAnswerTheCachedObjectsUnchanged)
{
    auto sql = str("SELECT rowid AS rowid, * FROM tasks ORDER BY id;");
    auto once = adopt(data.db->objectsForQuery(data.tasks(), sql.get(), nullptr, nullptr));
    ASSERT_EQ(once->count(), 2u);
    auto* a = once->objectAtIndexAs<DBObject>(0);
    EXPECT_EQ(a->rowid(), 5);
    EXPECT_EQ(a->state(), DBObject::Clean);
    // Left uncommitted: if the next query refilled the cached object from its row, this title
    // would be lost.
    ObjectDatabase::set(a, "title", "changed");

    // The second SELECT repeats row 5, so two stored rows give three entries, and positions 0 and
    // 2 must hold the same object, edit included.
    auto twice = adopt(data.db->objectsForQuery(
        data.tasks(), str("SELECT rowid AS rowid, * FROM tasks UNION ALL SELECT rowid, * FROM tasks WHERE id = 5;").get(),
        nullptr, nullptr));
    ASSERT_EQ(twice->count(), 3u);
    EXPECT_EQ(twice->objectAtIndex(0), a);
    EXPECT_EQ(twice->objectAtIndex(2), a);
    EXPECT_EQ(ObjectDatabase::text(a, "title"), "changed");

    // Extra columns come as one dictionary per row, read by their type.
    auto extra = adopt(new Set());
    // The set tells the query which column lies outside the entity and as what type to read it.
    extra->addObject(adopt((new Column())->initWithType(str("doubled").get(), Column::Int)).get());
    auto values = adopt(new Array());
    auto rows = adopt(data.db->objectsForQuery(
        data.tasks(), str("SELECT t.rowid AS rowid, t.*, t.id * 2 AS doubled FROM tasks t ORDER BY id DESC;").get(),
        extra.get(), values.get()));
    ASSERT_EQ(rows->count(), 2u);
    ASSERT_EQ(values->count(), 2u);
    EXPECT_EQ(rows->objectAtIndex(1), a);
    // Descending order puts task 6 first and task 5 at index 1. The dictionaries run parallel to
    // the rows, so index 1 holds the doubled id of task 5: 5 * 2 = 10.
    auto* doubled = static_cast<Value*>(values->objectAtIndexAs<Dictionary>(1)->objectForKey(str("doubled").get()));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->intValue(), 10);

    // A query that does not prepare answers an empty array.
    EXPECT_EQ(adopt(data.db->objectsForQuery(data.tasks(), str("SELECT nonsense").get(), nullptr, nullptr))->count(), 0u);
}

TEST_F(ObjectRegistryTest, CallbacksSeeLoadedObjectsBeforeTheyAreClean)
{
    CallbackLog log;
    data.db->setObjectRegisteredCallback(registered, &log);
    data.db->setObjectUnregisteredCallback(unregistered, &log);
    DBObject* loaded = data.db->objectWithID(5, data.tasks());
    EXPECT_EQ(loaded->state(), DBObject::Clean);
    DBObject* created = data.db->createObject(data.lists());
    // The new list has no stored row, so it is Deleted at once and leaves the registry. The loaded
    // task still has a row to remove, so it only becomes DeletionPending and logs nothing.
    EXPECT_EQ(data.db->deleteObject(created), DBObject::Deleted);
    EXPECT_EQ(data.db->deleteObject(loaded), DBObject::DeletionPending);
    EXPECT_EQ(log.events, (std::vector<std::string>{"registered state 0", "registered state 0", "unregistered state 0"}));

    // A null callback switches the reports off: loading task 6 leaves the log at three events.
    data.db->setObjectRegisteredCallback(nullptr, &log);
    data.db->objectWithID(6, data.tasks());
    EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(ObjectRegistryTest, LinkObjectsAreKeyedByTheRowsTheyJoin)
{
    DBObject* a = data.db->createObject(data.tasks());
    DBObject* b = data.db->createObject(data.tasks());
    DBObject* link = data.db->createLinkObject(data.links(), {a, b});
    ASSERT_TRUE(link);
    // The key follows the order of the objects passed in, source before target, and works with
    // temporary ids, as neither task has been saved.
    EXPECT_EQ(link->foreignID(), ForeignID(a->rowid(), b->rowid()));
    EXPECT_EQ(data.db->objectForForeignID(data.links(), ForeignID(a->rowid(), b->rowid())), link);
    EXPECT_EQ(link->relatedObject(data.relationship("link", "source")), a);
    EXPECT_EQ(link->relatedObject(data.relationship("link", "target")), b);
    // A link needs both of its ends; with one object the answer is null.
    EXPECT_FALSE(data.db->createLinkObject(data.links(), {a}));

    // A stored link row is found by its ForeignID, not loaded twice.
    auto rows = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links;"));
    ASSERT_EQ(rows->count(), 1u);
    auto* stored = rows->objectAtIndexAs<DBObject>(0);
    EXPECT_EQ(stored->foreignID(), ForeignID(5, 6));
    EXPECT_EQ(data.db->objectForForeignID(data.links(), ForeignID(5, 6)), stored);
    auto again = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links;"));
    EXPECT_EQ(again->objectAtIndex(0), stored);
}

TEST_F(ObjectRegistryTest, LoadingAWholeTableQueriesOnce)
{
    StatementCounter counter(data.db->connection());
    data.db->loadAllObjectsOfEntity(data.lists());
    EXPECT_EQ(counter.count(), 1);
    EXPECT_TRUE(data.db->cachedObject(1, data.lists()));
    EXPECT_TRUE(data.db->cachedObject(2, data.lists()));
    // The entity is remembered as fully loaded, so the second call runs no statement.
    data.db->loadAllObjectsOfEntity(data.lists());
    EXPECT_EQ(counter.count(), 1);
    // Only lists were loaded above, so the 2 comes from the stored tasks and not from cached
    // objects.
    EXPECT_EQ(data.db->countOfEntity(data.tasks()), 2);
    EXPECT_FALSE(data.db->isEmpty());
}

TEST_F(ObjectRegistryTest, RowClassesComeFromTheModel)
{
    EXPECT_EQ(data.db->createObject(data.tasks())->getClass(), &DatabaseTest::TestTask::ownClass());
    EXPECT_EQ(data.db->createObject(data.lists())->getClass(), &DBObject::ownClass());
    // A class that is no row class makes plain row objects.
    auto other = DatabaseTest::openFixture(":memory:");
    Entity* list = other->model()->entityNamedCString("list");
    // The list entity does have a class here, so the plain DBObject below comes from rejecting
    // that class, not from having none.
    ASSERT_TRUE(list->entityClass());
    EXPECT_EQ(other->createObject(list)->getClass(), &DBObject::ownClass());
    // The object just created is unsaved and does not count as data.
    EXPECT_TRUE(other->isEmpty());
}

TEST_F(ObjectRegistryTest, CopiesTakeValuesButNotRelationships)
{
    DBObject* source = data.db->objectWithID(5, data.tasks());
    // Checked first, because the copy's missing list would prove nothing if the source had none
    // either.
    ASSERT_TRUE(source->relatedObject(data.relationship("task", "list")));
    auto copy = adopt(data.db->copyObject(source));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->state(), DBObject::New);
    EXPECT_LT(copy->rowid(), 0);
    EXPECT_EQ(ObjectDatabase::text(copy.get(), "title"), "a");
    EXPECT_FALSE(copy->relatedObject(data.relationship("task", "list")));
    // The copy is registered like any new object, under a temporary id of its own.
    EXPECT_EQ(data.db->cachedObject(copy->rowid(), data.tasks()), copy.get());
}

TEST_F(ObjectRegistryTest, ObjectsHeldElsewhereOutliveTheDatabaseDetached)
{
    // A link holds its two tasks and a task its list; the link and one task
    // are held here. Freeing the database lets the rest go and leaves these
    // two without a database and without what they held.
    ObjPtr<Model> model(data.db->model());
    // The relationships are looked up while the database exists but used after it is gone; the
    // model held above covers that gap.
    Relationship* source = data.relationship("link", "source");
    Relationship* target = data.relationship("link", "target");
    Relationship* list = data.relationship("task", "list");
    auto links = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links;"));
    ObjPtr<DBObject> link(links->objectAtIndexAs<DBObject>(0));
    ObjPtr<DBObject> task(link->relatedObject(source));
    // Following the references here makes sure there is something to let go of when the database
    // is freed.
    ASSERT_TRUE(task && link->relatedObject(target));
    ASSERT_TRUE(task->relatedObject(list));
    // The array refers to the link as well, so it goes first and leaves the test's own pointers as
    // the holders that matter.
    links.reset();
    data.db.reset();
    EXPECT_EQ(link->database(), nullptr);
    EXPECT_EQ(task->database(), nullptr);
    EXPECT_EQ(link->relatedObject(source), nullptr);
    EXPECT_EQ(link->relatedObject(target), nullptr);
    EXPECT_EQ(task->relatedObject(list), nullptr);
}

TEST_F(ObjectRegistryTest, ResetsForgetObjects)
{
    DBObject* loaded = data.db->objectWithID(5, data.tasks());
    ObjectDatabase::set(loaded, "title", "edited");
    std::vector<std::string> events;
    // All four hooks append to one vector, which makes the order between different notifications
    // checkable.
    auto hooks = {
        DatabaseTest::onNotification(data.db->willResetNotification(), [&] { events.push_back("will-reset"); }),
        DatabaseTest::onNotification(data.db->didResetNotification(), [&] { events.push_back("did-reset"); }),
        DatabaseTest::onNotification(data.db->willCommitNotification(), [&] { events.push_back("will-commit"); }),
        DatabaseTest::onNotification(data.db->didCommitNotification(), [&] { events.push_back("did-commit"); }),
    };
    // Keeps the dropped object alive so its state can be read. It also keeps its address occupied,
    // without which the reloaded object could land there and the pointer comparison below would
    // fail by chance.
    ObjPtr<DBObject> held(loaded);
    data.db->dropAllCaches();
    EXPECT_EQ(events, (std::vector<std::string>{"will-reset", "did-reset", "will-commit", "did-commit"}));
    EXPECT_FALSE(data.db->cachedObject(5, data.tasks()));
    // Dropping the caches detaches the object from look-ups but does not undo its edit or reset
    // its state.
    EXPECT_EQ(held->state(), DBObject::Modified);
    DBObject* reloaded = data.db->objectWithID(5, data.tasks());
    EXPECT_NE(reloaded, held.get());
    EXPECT_EQ(ObjectDatabase::text(reloaded, "title"), "a");
    // Nothing cached is pending: the dropped edit is not written.
    EXPECT_TRUE(data.db->commit());
    EXPECT_EQ(data.rows("SELECT title FROM tasks WHERE id = 5;"), "a\n");

    ObjPtr<DBObject> loadedAgain(reloaded);
    ASSERT_TRUE(data.db->deleteAllData());
    // Unlike dropAllCaches, which left the state alone, deleting the data marks the cached object
    // Deleted.
    EXPECT_EQ(loadedAgain->state(), DBObject::Deleted);
    EXPECT_FALSE(data.db->cachedObject(5, data.tasks()));
    EXPECT_TRUE(data.db->isEmpty());
}
