/*
 * Exercises how pending object changes reach SQLite through commit(), how revert() and
 * revertObject() drop them, and how cached objects follow rows that cascades, triggers, direct
 * statements or another connection change. A test builds pending state through the fixture's
 * ObjectDatabase, runs the commit, then compares object states, the cache and the rows read back
 * by SQL. Change sets, id remaps and committed records are examined inside notification or
 * unregister callbacks, because they describe a running pass: after a commit returns,
 * touchedEntities() is null again. Observers append to the shared events vector, which proves both
 * their order and how often they ran.
 */
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::onNotification;
using DatabaseTest::str;

namespace {

// googletest constructs a new fixture for each TEST_F, so every test starts from its own database,
// an empty cache and an empty events list. Ids such as 5 or 40 can therefore be reused between
// tests without clashing.
class CommitTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use data.db
    // without checking again that it opened.
    void SetUp() override { ASSERT_TRUE(data.db->isOpen()); }
    // Writes the rows by plain SQL, so no object is pending or cached afterwards and tests decide
    // themselves what to load. List 1 holds tasks 5 and 6, list 2 holds task 7, and one link runs
    // from 5 to 6. A failed ASSERT leaves this helper alone; the calling test carries on with the
    // failure recorded.
    void storeSample()
    {
        // Lists come first, then tasks, then the link, since each insert names ids that the one
        // before it stored.
        ASSERT_TRUE(data.db->executeFormat("INSERT INTO lists (id, title) VALUES (1, 'Home'), (2, 'Work');"));
        ASSERT_TRUE(data.db->executeFormat(
            "INSERT INTO tasks (id, title, list_id) VALUES (5, 'a', 1), (6, 'b', 1), (7, 'c', 2);"));
        ASSERT_TRUE(data.db->executeFormat("INSERT INTO links (source_id, target_id) VALUES (5, 6);"));
    }
    // Reads the stored row back as text, using the id the object has at the time of the call;
    // after a commit that is the final id. Values are joined by '|', a null prints as NULL and the
    // row ends in a newline, so title and list_id of a task may give "Milk|1\n".
    std::string row(const char* table, DBObject* object, const char* columns)
    {
        return data.rows(("SELECT " + std::string(columns) + " FROM " + table +
                          " WHERE id = " + std::to_string(object->rowid()) + ";")
                             .c_str());
    }
    Relationship* parent() { return data.relationship("task", "parent"); }

    ObjectDatabase data;
    std::vector<std::string> events;
};

// A null table counts as not containing the object, because the database returns null instead of
// an empty set when a pass has no objects of that kind for the entity.
bool contains(const Database::ObjectTable* table, DBObject* object) { return table && table->containsObject(object); }

} // namespace

TEST_F(CommitTest, NothingPendingPostsNothingAndRunsNoStatement)
{
    auto will = onNotification(data.db->willCommitNotification(), [&] { events.push_back("will"); });
    auto did = onNotification(data.db->didCommitNotification(), [&] { events.push_back("did"); });
    DatabaseTest::StatementCounter counter(data.db->connection());
    // Having nothing to save counts as success: the result is true although neither notification
    // is posted and no statement is counted.
    EXPECT_TRUE(data.db->commit());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(counter.count(), 0);
    EXPECT_FALSE(data.db->touchedEntities());
}

TEST_F(CommitTest, NewListAndItsTaskAreSavedTogether)
{
    DBObject* list = data.newList("Groceries");
    DBObject* task = data.newTask("Milk", list);
    // Both temporary ids are copied now because the commit changes rowid() on the same objects;
    // afterwards these locals are the one way to ask the remaps and the cache for the old keys.
    int64_t listTemporary = list->rowid();
    int64_t taskTemporary = task->rowid();
    // Before the pass writes anything the change sets already exist but are empty, and there is no
    // remap yet. A failing ASSERT returns from the lambda, so "will" would also be absent from
    // events and the order check below would fail too.
    auto will = onNotification(data.db->willCommitNotification(), [&] {
        EXPECT_EQ(list->state(), DBObject::New);
        ASSERT_TRUE(data.db->touchedEntities());
        EXPECT_TRUE(data.db->touchedEntities()->isEmpty());
        EXPECT_FALSE(data.db->entityRowidRemapGet(data.lists()));
        events.push_back("will");
    });
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        // The remaps lead from a temporary id to the final one, per entity. An observer that
        // stored the negative id of a new object can translate it here, during the notification.
        const Database::RowidRemap* lists = data.db->entityRowidRemapGet(data.lists());
        const Database::RowidRemap* tasks = data.db->entityRowidRemapGet(data.tasks());
        ASSERT_TRUE(lists && tasks);
        EXPECT_EQ(lists->valueForKey(listTemporary), list->rowid());
        EXPECT_EQ(tasks->valueForKey(taskTemporary), task->rowid());
        EXPECT_GT(list->rowid(), 0);
        EXPECT_EQ(list->state(), DBObject::Clean);
        EXPECT_TRUE(contains(data.db->insertedObjects(data.lists()), list));
        EXPECT_TRUE(contains(data.db->insertedObjects(data.tasks()), task));
        // Nothing was deleted, so the result is null and not an empty table; callers have to test
        // for it, as contains() does.
        EXPECT_FALSE(data.db->deletedObjects(data.tasks()));
        EXPECT_TRUE(data.db->touchedEntities()->containsObject(data.lists()));
        EXPECT_TRUE(data.db->touchedEntities()->containsObject(data.tasks()));
        events.push_back("did");
    });
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
    EXPECT_FALSE(data.db->touchedEntities());
    // The task was given its list while the list still had a temporary id. The stored list_id must
    // be the final one: if the list becomes row 1, the text is "Milk|1\n".
    EXPECT_EQ(row("tasks", task, "title, list_id"), "Milk|" + std::to_string(list->rowid()) + "\n");
    EXPECT_EQ(task->foreignKeyID(data.relationship("task", "list")), list->rowid());
    // The cache is rekeyed along with the object: the final id finds the same instance and the
    // temporary id finds nothing.
    EXPECT_EQ(data.db->cachedObject(list->rowid(), data.lists()), list);
    EXPECT_FALSE(data.db->cachedObject(listTemporary, data.lists()));
    // The id column's own value has to follow rowid(); otherwise code reading "id" would still see
    // the temporary number.
    EXPECT_EQ(task->longLongForKey(str("id").get()), task->rowid());
    EXPECT_EQ(task->state(), DBObject::Clean);
    EXPECT_FALSE(task->changedRelationships());
}

TEST_F(CommitTest, LinkBetweenUnsavedObjectsIsRekeyedToTheFinalIds)
{
    DBObject* a = data.newTask("a");
    DBObject* b = data.newTask("b");
    // Takes the key by value before the commit, since a link is identified by the ids of its two
    // ends and both are about to change.
    ForeignID temporary(a->rowid(), b->rowid());
    DBObject* link = data.db->createLinkObject(data.links(), {a, b});
    ASSERT_TRUE(data.db->commit());
    ForeignID final(a->rowid(), b->rowid());
    EXPECT_EQ(link->foreignID(), final);
    EXPECT_EQ(data.db->objectForForeignID(data.links(), final), link);
    EXPECT_FALSE(data.db->objectForForeignID(data.links(), temporary));
    EXPECT_EQ(link->state(), DBObject::Clean);
    EXPECT_EQ(data.rows("SELECT source_id, target_id, kind FROM links;"),
              std::to_string(a->rowid()) + "|" + std::to_string(b->rowid()) + "|1\n");
    // The stored link is found by its new key when queried.
    auto rows = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links;"));
    // The query must return the existing instance. Had the link stayed under its temporary key,
    // reading the row would have made a second object for the same link.
    EXPECT_EQ(rows->objectAtIndex(0), link);
}

TEST_F(CommitTest, CascadesMarkCachedObjectsDeleted)
{
    storeSample();
    DBObject* home = data.db->objectWithID(1, data.lists());
    // The tasks and the link are retained because the commit ends them and detaches them from the
    // database, yet their state is read afterwards. The list itself is not held, and so it is not
    // touched again once commit() has returned.
    ObjPtr<DBObject> a(data.db->objectWithID(5, data.tasks()));
    ObjPtr<DBObject> b(data.db->objectWithID(6, data.tasks()));
    DBObject* c = data.db->objectWithID(7, data.tasks());
    auto links = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links;"));
    ObjPtr<DBObject> link(links->objectAtIndexAs<DBObject>(0));
    std::vector<int64_t> unregistered;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the context argument. It has to outlive the registration.
    data.db->setObjectUnregisteredCallback(
        [](DBObject* object, void* context) { static_cast<std::vector<int64_t>*>(context)->push_back(object->rowid()); },
        &unregistered);

    // Deleting a stored object merely marks it; the row and everything that depends on it stay
    // until the commit.
    EXPECT_EQ(data.db->deleteObject(home), DBObject::DeletionPending);
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        // One pending delete takes four objects with it: list 1 cascades to tasks 5 and 6, and
        // those to the link between them. Task 7 belongs to list 2 and must stay out of the set.
        EXPECT_TRUE(contains(data.db->deletedObjects(data.lists()), home));
        EXPECT_TRUE(contains(data.db->deletedObjects(data.tasks()), a.get()));
        EXPECT_TRUE(contains(data.db->deletedObjects(data.tasks()), b.get()));
        EXPECT_TRUE(contains(data.db->deletedObjects(data.links()), link.get()));
        EXPECT_FALSE(contains(data.db->deletedObjects(data.tasks()), c));
        EXPECT_TRUE(data.db->touchedEntities()->containsObject(data.links()));
        events.push_back("did");
    });
    ASSERT_TRUE(data.db->commit());
    ASSERT_EQ(events.size(), 1u);
    for (DBObject* gone : {a.get(), b.get(), link.get()}) {
        EXPECT_EQ(gone->state(), DBObject::Deleted);
        EXPECT_FALSE(gone->database());
    }
    EXPECT_FALSE(data.db->cachedObject(5, data.tasks()));
    EXPECT_EQ(c->state(), DBObject::Clean);
    // Four callbacks: list 1, tasks 5 and 6, and the link.
    EXPECT_EQ(unregistered.size(), 4u);

    // A statement run directly marks its cascade's objects as soon as it has run.
    ObjPtr<DBObject> held(c);
    ASSERT_TRUE(data.db->executeFormat("DELETE FROM lists WHERE id = 2;"));
    EXPECT_EQ(held->state(), DBObject::Deleted);
    EXPECT_FALSE(data.db->cachedObject(7, data.tasks()));
    // Cleared before the test ends, because the vector is a local and is destroyed before the
    // fixture's database.
    data.db->setObjectUnregisteredCallback(nullptr, nullptr);
}

TEST_F(CommitTest, EachLeavingObjectsCallbackFindsItAndThoseBeforeItDeleted)
{
    // The callbacks run while the pass applies its saves: the object leaving
    // and every one that left before it are in the deleted change sets.
    storeSample();
    // Adds an insert to the same pass, so the callbacks are checked in a commit that does more
    // than delete.
    data.newList("New");
    std::vector<ObjPtr<DBObject>> deleting;
    for (int64_t id : {5, 7})
        deleting.emplace_back(data.db->objectWithID(id, data.tasks()));
    for (const auto& task : deleting)
        EXPECT_EQ(data.db->deleteObject(task.get()), DBObject::DeletionPending);
    // State handed to the callback: the objects that have left so far, retained so they can be
    // looked up again, and one verdict per call.
    struct Seen {
        Database* db;
        std::vector<ObjPtr<DBObject>> left;
        std::vector<bool> found;
    } seen{data.db.get(), {}, {}};
    data.db->setObjectUnregisteredCallback(
        [](DBObject* object, void* context) {
            auto& s = *static_cast<Seen*>(context);
            s.left.emplace_back(object);
            bool all = true;
            // Looks up all departed objects again, not just the latest. The first call checks one
            // object and the second checks two, so a set that lost an earlier entry would turn the
            // second verdict false.
            for (const auto& gone : s.left)
                all = all && contains(s.db->deletedObjects(gone->entity()), gone.get());
            s.found.push_back(all);
        },
        &seen);
    ASSERT_TRUE(data.db->commit());
    data.db->setObjectUnregisteredCallback(nullptr, nullptr);
    // Two verdicts, not three: the link from 5 to 6 goes with task 5, but it was not loaded, so
    // there is no object to report.
    EXPECT_EQ(seen.found, std::vector<bool>(2, true));
}

TEST_F(CommitTest, RevertDiscardsPendingChanges)
{
    storeSample();
    DBObject* a = data.db->objectWithID(5, data.tasks());
    DBObject* b = data.db->objectWithID(6, data.tasks());
    // Gathers the kinds of pending change that revert() must tell apart: an edited value, a
    // cleared reference, a new object and a pending delete.
    ObjectDatabase::set(a, "title", "edited");
    a->setRelatedObject(nullptr, data.relationship("task", "list"));
    ObjPtr<DBObject> fresh(data.newTask("fresh"));
    int64_t freshID = fresh->rowid();
    data.db->deleteObject(b);
    ASSERT_TRUE(data.db->revert());
    EXPECT_EQ(a->state(), DBObject::Clean);
    EXPECT_EQ(ObjectDatabase::text(a, "title"), "a");
    EXPECT_EQ(a->relatedObject(data.relationship("task", "list")), data.db->objectWithID(1, data.lists()));
    EXPECT_FALSE(a->changedColumns());
    EXPECT_EQ(fresh->state(), DBObject::Deleted);
    EXPECT_FALSE(data.db->cachedObject(freshID, data.tasks()));
    // The pending delete outlasts the revert, unlike the edits and the new object. That is why
    // task 6 is absent from the rows compared at the end of the test.
    EXPECT_EQ(b->state(), DBObject::DeletionPending);

    DBObject* c = data.db->objectWithID(7, data.tasks());
    DBObject* work = data.db->objectWithID(2, data.lists());
    ObjectDatabase::set(c, "title", "edited");
    c->setRelatedObject(data.db->objectWithID(1, data.lists()), data.relationship("task", "list"));
    // A second object gets an edit that must survive, showing that revertObject() is limited to
    // the object passed to it.
    ObjectDatabase::set(a, "title", "kept");
    ASSERT_TRUE(data.db->revertObject(c));
    EXPECT_EQ(ObjectDatabase::text(c, "title"), "c");
    // The list it was moved to goes with the move.
    EXPECT_EQ(c->relatedObject(data.relationship("task", "list")), work);
    ASSERT_TRUE(data.db->commit());
    // Task 5 keeps its later edit, 6 is gone through the delete that outlived the revert, 7 has
    // its stored title again and "fresh" was not written.
    EXPECT_EQ(data.rows("SELECT id, title FROM tasks ORDER BY id;"), "5|kept\n7|c\n");
}

TEST_F(CommitTest, DiscardedNewObjectsLetGoOfEachOther)
{
    // Both ways of discarding new objects are tried, as each has to break the cycle below on its
    // own.
    for (bool byRevert : {false, true}) {
        SCOPED_TRACE(byRevert ? "revert" : "delete");
        ObjPtr<DBObject> a(data.newTask("a"));
        ObjPtr<DBObject> b(data.newTask("b"));
        // The two tasks refer to each other and so keep each other alive. Unless the discard drops
        // both references, their retain counts stay above one and neither is freed.
        a->setRelatedObject(b.get(), parent());
        b->setRelatedObject(a.get(), parent());
        if (byRevert) {
            ASSERT_TRUE(data.db->revert());
        } else {
            data.db->deleteObject(a.get());
            data.db->deleteObject(b.get());
        }
        EXPECT_EQ(a->state(), DBObject::Deleted);
        // Only the test holds them now.
        EXPECT_EQ(a->retainCount(), 1);
        EXPECT_EQ(b->retainCount(), 1);
    }
}

TEST_F(CommitTest, ObserverChangesDuringDidCommitAreSavedByASecondPass)
{
    DBObject* task = data.newTask("first");
    DBObject* added = nullptr;
    int passes = 0;
    auto will = onNotification(data.db->willCommitNotification(), [&] { events.push_back("will"); });
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        events.push_back("did");
        // The change is made in the first pass alone; repeating it would call for another pass
        // each time, the case the next test covers.
        if (++passes == 1) {
            ObjectDatabase::set(task, "title", "second");
            added = data.newTask("added");
            added->setRelatedObject(task, parent());
            // Nested commits are refused; the running one saves the change.
            EXPECT_FALSE(data.db->commit());
            EXPECT_FALSE(data.db->revert());
        }
    });
    ASSERT_TRUE(data.db->commit());
    // The second pass posts its own pair of notifications, so observers see two complete rounds
    // within one commit() call.
    EXPECT_EQ(events, (std::vector<std::string>{"will", "did", "will", "did"}));
    EXPECT_EQ(task->state(), DBObject::Clean);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->state(), DBObject::Clean);
    // Ordered by id, the task from the first pass precedes the one added during it. If it was
    // stored as row 1, the second line reads "added|1".
    EXPECT_EQ(data.rows("SELECT title, parent_id FROM tasks ORDER BY id;"),
              "second|NULL\nadded|" + std::to_string(task->rowid()) + "\n");
}

TEST_F(CommitTest, ObserversThatNeverStopChangingEndTheCommit)
{
    DBObject* task = data.newTask("0");
    int passes = 0;
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        ObjectDatabase::set(task, "title", std::to_string(++passes).c_str());
    });
    // The commit gives up after a bounded number of passes and reports false. The test leaves the
    // limit open, between 2 and 99 passes, so it can be tuned without touching this.
    EXPECT_FALSE(data.db->commit());
    EXPECT_GT(passes, 1);
    EXPECT_LT(passes, 100);
    // Modified, not New: the earlier passes did store the task, and just the last title set by the
    // observer is still unsaved.
    EXPECT_EQ(task->state(), DBObject::Modified);
}

TEST_F(CommitTest, AFailingStatementLeavesFileAndObjectsAsTheyWere)
{
    storeSample();
    DBObject* stored = data.db->objectWithID(5, data.tasks());
    ObjectDatabase::set(stored, "title", "edited");
    DBObject* list = data.newList("new");
    DBObject* first = data.newTask("first", list);
    DBObject* second = data.newTask("second", list);
    // Two tasks with the same code make the commit fail; giving one of them another code at the
    // end of the test is enough for it to succeed. The list, the first task and the stored edit
    // are valid work that must be undone with the failure.
    ObjectDatabase::set(first, "code", "same");
    ObjectDatabase::set(second, "code", "same");
    int64_t listID = list->rowid();
    int64_t firstID = first->rowid();
    int64_t secondID = second->rowid();
    auto contents = [&] { return data.rows("SELECT * FROM lists ORDER BY id;") + data.rows("SELECT * FROM tasks ORDER BY id;"); };
    std::string before = contents();
    int didCommits = 0;
    // The notification is posted once for a failed commit as well, with empty change sets, so an
    // observer must not take it as proof that anything was saved.
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        ++didCommits;
        EXPECT_TRUE(data.db->touchedEntities()->isEmpty());
        EXPECT_FALSE(data.db->insertedObjects(data.lists()));
    });

    EXPECT_FALSE(data.db->commit());
    EXPECT_EQ(didCommits, 1);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(data.rows("PRAGMA integrity_check;"), "ok\n");
    // Every object stays pending as it was, under its temporary id.
    EXPECT_EQ(list->state(), DBObject::New);
    EXPECT_EQ(list->rowid(), listID);
    // The bound id has to be back at the temporary value too, so that a later attempt starts from
    // the same state as the first.
    EXPECT_EQ(list->boundRowid(), listID);
    EXPECT_EQ(data.db->cachedObject(listID, data.lists()), list);
    EXPECT_EQ(first->rowid(), firstID);
    EXPECT_EQ(first->state(), DBObject::New);
    // The failed insert took no id, not even the row inserted before it.
    EXPECT_EQ(second->rowid(), secondID);
    EXPECT_EQ(second->boundRowid(), secondID);
    EXPECT_EQ(stored->state(), DBObject::Modified);
    EXPECT_EQ(ObjectDatabase::text(stored, "title"), "edited");

    // Mended, the same objects are saved by the next commit.
    did.reset();
    // The observer was dropped first because it expects empty change sets, and this commit fills
    // them.
    ObjectDatabase::set(second, "code", "other");
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(row("tasks", first, "code, list_id"), "same|" + std::to_string(list->rowid()) + "\n");
    EXPECT_EQ(row("tasks", stored, "title"), "edited\n");
}

TEST_F(CommitTest, RowsGoneElsewhereEndTheirObjects)
{
    // Declared before the database, so it is destroyed after it and the folder outlives the open
    // connection.
    DatabaseTest::TempFolder folder;
    ObjectDatabase file(folder.file("data.sqlite"));
    ASSERT_TRUE(file.db->executeFormat("INSERT INTO lists (id, title) VALUES (1, 'a'), (2, 'b'), (3, 'c');"));
    ObjPtr<DBObject> stale(file.db->objectWithID(1, file.lists()));
    ObjPtr<DBObject> edited(file.db->objectWithID(2, file.lists()));
    ObjPtr<DBObject> deleted(file.db->objectWithID(3, file.lists()));
    ObjectDatabase::set(edited.get(), "title", "edited");
    file.db->deleteObject(deleted.get());
    // A bare SQLite connection, so the database object under test learns nothing of the deletion
    // until its own statements find no rows.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file("data.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM lists;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // An update or delete that finds no row ends its object instead of
    // leaving it pending for ever.
    EXPECT_TRUE(file.db->commit());
    // These two had pending work, so the commit found their rows gone. The object for row 1 had
    // none and stays cached for now.
    EXPECT_EQ(edited->state(), DBObject::Deleted);
    EXPECT_EQ(deleted->state(), DBObject::Deleted);
    EXPECT_FALSE(file.db->cachedObject(2, file.lists()));
    // The file gives id 1 again: the object still cached for the old row 1 goes.
    DBObject* again = file.newList("again");
    ASSERT_TRUE(file.db->commit());
    // SQLite numbers the first row of an emptied table 1 again, which the rest of the test depends
    // on, hence ASSERT.
    ASSERT_EQ(again->rowid(), 1);
    EXPECT_EQ(file.db->cachedObject(1, file.lists()), again);
    EXPECT_EQ(stale->state(), DBObject::Deleted);
}

TEST_F(CommitTest, UpdatesFromElsewhereKeepUnsavedEdits)
{
    storeSample();
    DBObject* a = data.db->objectWithID(5, data.tasks());
    ObjectDatabase::set(a, "title", "edited");
    // Touches a different column from the pending edit, so the object has to take over done and
    // still keep its unsaved title.
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET done = 1 WHERE id = 5;"));
    EXPECT_EQ(a->state(), DBObject::Modified);
    // A trigger changes another cached row when a task is saved.
    DBObject* c = data.db->objectWithID(7, data.tasks());
    // Task 7 has a pending code while the trigger changes its score. Saving the title of task 5
    // fires the trigger; its inner UPDATE sets score, not title, and so does not fire it again.
    ObjectDatabase::set(c, "code", "pending");
    ASSERT_TRUE(data.db->executeFormat(
        "CREATE TRIGGER touch AFTER UPDATE OF title ON tasks BEGIN UPDATE tasks SET score = 9.5 WHERE id = 7; END;"));
    auto did = onNotification(data.db->didCommitNotification(), [&] {
        EXPECT_TRUE(contains(data.db->updatedObjects(data.tasks()), a));
        EXPECT_TRUE(a->committedChangedColumns() && a->committedChangedColumns()->containsObject(str("title").get()));
    });
    // A reference another statement changes is read again with the row, in
    // place of the object held before.
    Relationship* list = data.relationship("task", "list");
    // Makes the task hold list 2 as an object, so that the change of list_id in the next statement
    // has something outdated to replace.
    ASSERT_EQ(c->relatedObject(list), data.db->objectWithID(2, data.lists()));
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET list_id = 1 WHERE id = 7;"));
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(c->relatedObject(list), data.db->objectWithID(1, data.lists()));
    EXPECT_EQ(row("tasks", a, "title, done"), "edited|1\n");
    EXPECT_TRUE(a->boolForKey(str("done").get()));
    EXPECT_EQ(a->state(), DBObject::Clean);
    // The committed record lasts for the notification and is gone once commit() returns.
    EXPECT_FALSE(a->committedChangedColumns());
    EXPECT_EQ(c->doubleForKey(str("score").get()).second, 9.5);
    EXPECT_EQ(row("tasks", c, "code, score, list_id"), "pending|9.5|1\n");
}

TEST_F(CommitTest, AReferenceNotLoadedYetIsReadAgainWithItsRow)
{
    storeSample();
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET parent_id = 5 WHERE id = 6;"));
    DBObject* b = data.db->objectWithID(6, data.tasks());
    // Moved elsewhere while edited here: the commit saves the edit and reads the row again.
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET parent_id = 7 WHERE id = 6;"));
    ObjectDatabase::set(b, "title", "edited");
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(row("tasks", b, "title, parent_id"), "edited|7\n");
    // The parent was never asked for as an object, so just its key was known, 5 at load time. It
    // must become 7 from the row read again, and relatedObject() must then load task 7.
    EXPECT_EQ(b->foreignKeyID(parent()), 7);
    EXPECT_EQ(b->relatedObject(parent()), data.db->objectWithID(7, data.tasks()));
}

TEST_F(CommitTest, NewObjectsReferringToEachOtherAreSaved)
{
    DBObject* a = data.newTask("a");
    DBObject* b = data.newTask("b");
    // Whichever of the two is inserted first cannot carry the other's final id yet, so insertion
    // order alone does not solve this.
    a->setRelatedObject(b, parent());
    b->setRelatedObject(a, parent());
    DBObject* self = data.newTask("self");
    // The row refers to itself, so its parent_id depends on the id it gets by being inserted.
    self->setRelatedObject(self, parent());
    // A reference to a new object deleted before the commit is written as NULL.
    DBObject* orphan = data.newTask("orphan");
    DBObject* dropped = data.newList("dropped");
    orphan->setRelatedObject(dropped, data.relationship("task", "list"));
    data.db->deleteObject(dropped);
    // And so is one to a stored list deleted by the same commit.
    ASSERT_TRUE(data.db->executeFormat("INSERT INTO lists (id, title) VALUES (40, 'going');"));
    DBObject* going = data.db->objectWithID(40, data.lists());
    // The task is new, so it is saved with a NULL list instead of disappearing with the list, as
    // stored tasks do when their list is deleted.
    DBObject* late = data.newTask("late", going);
    data.db->deleteObject(going);
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(row("tasks", late, "list_id"), "NULL\n");
    EXPECT_EQ(going->state(), DBObject::Deleted);
    EXPECT_EQ(row("tasks", a, "parent_id"), std::to_string(b->rowid()) + "\n");
    EXPECT_EQ(row("tasks", b, "parent_id"), std::to_string(a->rowid()) + "\n");
    EXPECT_EQ(row("tasks", self, "parent_id"), std::to_string(self->rowid()) + "\n");
    EXPECT_EQ(row("tasks", orphan, "list_id"), "NULL\n");
    for (DBObject* object : {a, b, self}) {
        EXPECT_EQ(object->state(), DBObject::Clean);
        // Checks the key held in memory as well as the stored one: a temporary id left there would
        // differ from the related object's final id.
        EXPECT_EQ(object->foreignKeyID(parent()), object->relatedObject(parent())->rowid());
    }
}

TEST_F(CommitTest, ReferenceCyclesOfThreeAndMoreAreSaved)
{
    for (int length : {3, 5}) {
        SCOPED_TRACE(length);
        std::vector<DBObject*> ring;
        for (int i = 0; i < length; ++i)
            ring.push_back(data.newTask(("ring " + std::to_string(i)).c_str()));
        // Each task points to the next and the last one back to the first: with length 3, index 2
        // gives (2 + 1) % 3 = 0.
        for (int i = 0; i < length; ++i)
            ring[i]->setRelatedObject(ring[(i + 1) % length], parent());
        // A stored task joins the ring too.
        DBObject* outside = data.newTask("outside");
        // This task is new as well. It points into the ring but nothing points back at it, so it
        // depends on the cycle without being part of it.
        outside->setRelatedObject(ring[0], parent());
        ASSERT_TRUE(data.db->commit());
        for (int i = 0; i < length; ++i) {
            EXPECT_EQ(ring[i]->state(), DBObject::Clean);
            EXPECT_EQ(row("tasks", ring[i], "parent_id"), std::to_string(ring[(i + 1) % length]->rowid()) + "\n");
        }
        EXPECT_EQ(row("tasks", outside, "parent_id"), std::to_string(ring[0]->rowid()) + "\n");
    }
    // SQLite's check yields one row per broken reference, so zero means that all rows of both
    // rings point at existing tasks.
    EXPECT_EQ(data.db->intForQuery("SELECT COUNT(*) FROM pragma_foreign_key_check;"), 0);
}

TEST_F(CommitTest, ANotNullReferenceIsNeverTheOneWrittenLater)
{
    // The root is anchored on itself, which gives later nodes a stored anchor to point at.
    ASSERT_TRUE(data.db->executeFormat("INSERT INTO nodes (id, name, anchor_id) VALUES (1, 'root', 1);"));
    Relationship* anchor = data.relationship("node", "anchor");
    Relationship* peer = data.relationship("node", "peer");
    DBObject* root = data.db->objectWithID(1, data.nodes());
    // Creation order is swapped between the rounds, so the result cannot depend on the required
    // reference happening to be handled first.
    for (bool anchoredFirst : {true, false}) {
        SCOPED_TRACE(anchoredFirst);
        DBObject* first = data.db->createObject(data.nodes());
        DBObject* second = data.db->createObject(data.nodes());
        DBObject* anchored = anchoredFirst ? first : second;
        DBObject* other = anchoredFirst ? second : first;
        // This makes a cycle with one workable cut: store "other" with its anchor on the root,
        // then "anchored" pointing at it, and fill in the peer last. Postponing the anchor instead
        // would insert a NULL where none is allowed.
        anchored->setRelatedObject(other, anchor);
        other->setRelatedObject(root, anchor);
        other->setRelatedObject(anchored, peer);
        ASSERT_TRUE(data.db->commit());
        EXPECT_EQ(row("nodes", anchored, "anchor_id"), std::to_string(other->rowid()) + "\n");
        EXPECT_EQ(row("nodes", other, "anchor_id, peer_id"), "1|" + std::to_string(anchored->rowid()) + "\n");
    }

    // Two new nodes anchored on each other cannot be written: nothing is.
    int64_t count = data.db->longLongForQuery("SELECT COUNT(*) FROM nodes;");
    DBObject* a = data.db->createObject(data.nodes());
    DBObject* b = data.db->createObject(data.nodes());
    a->setRelatedObject(b, anchor);
    b->setRelatedObject(a, anchor);
    EXPECT_FALSE(data.db->commit());
    // The count is 5 before and after: the root and two nodes from each of the two rounds.
    EXPECT_EQ(data.db->longLongForQuery("SELECT COUNT(*) FROM nodes;"), count);
    EXPECT_EQ(a->state(), DBObject::New);
    EXPECT_EQ(b->state(), DBObject::New);
}

TEST_F(CommitTest, ANewLinkToARowTheCommitDeletesGoesWithThatRow)
{
    // Stored: tasks 5 and 6 in list 1, 7 in list 2, a link 5 -> 6.
    storeSample();
    DBObject* five = data.db->objectWithID(5, data.tasks());
    DBObject* six = data.db->objectWithID(6, data.tasks());
    // Held because the cascade from list 2 ends this task during the commit and its state is
    // checked afterwards.
    ObjPtr<DBObject> seven(data.db->objectWithID(7, data.tasks()));
    DBObject* work = data.db->objectWithID(2, data.lists());
    // To a stored task deleted by this commit.
    ObjPtr<DBObject> toDeleted(data.db->createLinkObject(data.links(), {six, five}));
    data.db->deleteObject(five);
    // To a new task deleted before the commit.
    DBObject* dropped = data.newTask("dropped");
    ObjPtr<DBObject> toDropped(data.db->createLinkObject(data.links(), {six, dropped}));
    data.db->deleteObject(dropped);
    // To a task whose list this commit deletes (its edit puts it, and the
    // link after it, behind the list's delete).
    ObjectDatabase::set(seven.get(), "title", "edited");
    ObjPtr<DBObject> toCascaded(data.db->createLinkObject(data.links(), {six, seven.get()}));
    // Task 7 is not deleted here; it goes by the cascade from its list, so the new link to it can
    // only be found void once that delete has run.
    data.db->deleteObject(work);
    // Beside them, a new link between rows that stay.
    DBObject* kept = data.newTask("kept");
    DBObject* keptLink = data.db->createLinkObject(data.links(), {six, kept});

    auto did = onNotification(data.db->didCommitNotification(), [&] {
        // The three links were never stored, yet they are reported as deleted and not as inserted,
        // so observers that already show them learn to drop them.
        for (DBObject* gone : {toDeleted.get(), toDropped.get(), toCascaded.get()}) {
            EXPECT_TRUE(contains(data.db->deletedObjects(data.links()), gone));
            EXPECT_FALSE(contains(data.db->insertedObjects(data.links()), gone));
        }
        EXPECT_TRUE(contains(data.db->insertedObjects(data.links()), keptLink));
        events.push_back("did");
    });
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(events.size(), 1u);
    // The sample's link from 5 to 6 goes with task 5, the three doomed links leave no row, and the
    // link from 6 to the kept task remains.
    EXPECT_EQ(data.rows("SELECT source_id, target_id FROM links;"),
              "6|" + std::to_string(kept->rowid()) + "\n");
    for (DBObject* gone : {toDeleted.get(), toDropped.get(), toCascaded.get()}) {
        EXPECT_EQ(gone->state(), DBObject::Deleted);
        EXPECT_FALSE(gone->database());
    }
    EXPECT_EQ(seven->state(), DBObject::Deleted);
    EXPECT_EQ(keptLink->state(), DBObject::Clean);
    EXPECT_FALSE(data.db->hasPendingObjects());
    EXPECT_EQ(data.db->intForQuery("SELECT COUNT(*) FROM pragma_foreign_key_check;"), 0);
}
