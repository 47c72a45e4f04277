/*
 * Tests row objects on their own: which values and references they hold, which assignments count
 * as changes, and what reading a row does to them. Most tests take list 4 or task 7 from the
 * fixture, go through setters or readRow(), and check the getters, the state and the change
 * records. Changes collect in changedColumns() and changedRelationships(), and a commit shows them
 * as committed records while its notification runs. Several tests also fix details that other code
 * can notice, such as the iteration order of those records and whether an object's slots lie in
 * its own allocation.
 */
#include "Database/Column.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "support/DatabaseTestSupport.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <limits>
#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::str;

namespace {

// The rows are inserted by SQL, so nothing is cached until a test asks for it; the relationship
// test depends on list 4 not being loaded yet.
class DBObjectTest : public ::testing::Test {
protected:
    // Task 7 belongs to list 4, has no parent and no score, and its big value is 2 to the power of
    // 40, beyond 32 bits. List 9 is a second stored list to move the task to.
    void SetUp() override
    {
        ASSERT_TRUE(data.db->isOpen());
        ASSERT_TRUE(data.db->executeFormat("INSERT INTO lists (id, title, position) VALUES (4, 'Home', 2), (9, 'Work', 1);"));
        ASSERT_TRUE(data.db->executeFormat(
            "INSERT INTO tasks (id, title, done, list_id, big) VALUES (7, 'Call', 1, 4, 1099511627776);"));
    }
    // Repeated calls give the same cached object, so a test can call this again instead of keeping
    // the pointer.
    DBObject* storedList() { return data.db->objectWithID(4, data.lists()); }
    DBObject* storedTask() { return data.db->objectWithID(7, data.tasks()); }

    ObjectDatabase data;
};

} // namespace

TEST_F(DBObjectTest, NewObjectsHoldTheDefaultsOfNotNullColumnsOnly)
{
    DBObject* list = data.db->createObject(data.lists());
    EXPECT_EQ(list->state(), DBObject::New);
    EXPECT_TRUE(list->hasValue(str("id").get()));
    // A new object already answers for its id, with the same negative temporary number as rowid().
    EXPECT_EQ(list->longLongForKey(str("id").get()), list->rowid());
    EXPECT_LT(list->rowid(), 0);
    // NOT NULL text without a default holds "", an int column its default.
    ASSERT_TRUE(list->stringForKey(str("title").get()));
    EXPECT_EQ(list->stringForKey(str("title").get())->utf8(), "");
    EXPECT_TRUE(list->hasValue(str("position").get()));
    EXPECT_EQ(list->intForKey(str("position").get()), 0);
    EXPECT_FALSE(list->hasValue(str("note").get()));
    // Defaults filled in at creation are not changes, so there is no record at all, not an empty
    // one.
    EXPECT_FALSE(list->changedColumns());

    // The task's row class fills its title when created.
    auto* task = dynamic_cast<DatabaseTest::TestTask*>(data.db->createObject(data.tasks()));
    // The cast proves that the database made the entity's registered row class and not a plain
    // DBObject; without it the two checks after it would have nothing to read.
    ASSERT_TRUE(task);
    EXPECT_EQ(task->created, 1);
    EXPECT_EQ(ObjectDatabase::text(task, "title"), "untitled");
}

TEST_F(DBObjectTest, SettersRecordChangesOnlyOnCleanOrModifiedObjects)
{
    // One assignment and its outcome. The state is the one the object is brought to first, and
    // "recorded" means that this assignment added the column to the record, not merely that the
    // column is in it.
    struct Case {
        const char* name;
        int32_t state;
        const char* column;
        const char* value; // null clears
        int32_t stateAfter;
        bool recorded;
    };
    const Case cases[] = {
        {"clean, new value", DBObject::Clean, "title", "Other", DBObject::Modified, true},
        {"clean, same value", DBObject::Clean, "title", "Home", DBObject::Clean, false},
        {"clean, null on an empty column", DBObject::Clean, "note", nullptr, DBObject::Clean, false},
        {"clean, null on a set column", DBObject::Clean, "title", nullptr, DBObject::Modified, true},
        {"modified, new value", DBObject::Modified, "note", "n", DBObject::Modified, true},
        {"new", DBObject::New, "title", "Other", DBObject::New, false},
        {"deletion pending", DBObject::DeletionPending, "title", "Other", DBObject::DeletionPending, false},
        {"not a column", DBObject::Clean, "nonsense", "x", DBObject::Clean, false},
        {"the id", DBObject::Clean, "id", "x", DBObject::Clean, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A database per case, because a change left on list 4 by one case would alter the
        // starting state of the next.
        ObjectDatabase fresh;
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO lists (id, title) VALUES (4, 'Home');"));
        DBObject* list = c.state == DBObject::New ? fresh.db->createObject(fresh.lists())
                                                  : fresh.db->objectWithID(4, fresh.lists());
        ASSERT_TRUE(list);
        // Reaches Modified through another column than the one under test, so "note" is not yet
        // recorded when the case assigns it.
        if (c.state == DBObject::Modified)
            list->setInt(str("position").get(), 5);
        if (c.state == DBObject::DeletionPending)
            fresh.db->deleteObject(list);
        // Confirms that the preparation reached the intended state; otherwise the case would pass
        // or fail for the wrong reason.
        ASSERT_EQ(list->state(), c.state);
        bool recordedBefore = list->changedColumns() && list->changedColumns()->containsObject(str(c.column).get());
        list->setObject(str(c.column).get(), c.value ? str(c.value).get() : nullptr);
        EXPECT_EQ(list->state(), c.stateAfter);
        bool recorded = list->changedColumns() && list->changedColumns()->containsObject(str(c.column).get());
        // Leaves out a column that was in the record beforehand. In the "modified" case position
        // is recorded first, note is not, and so setting note to "n" counts as newly recorded.
        EXPECT_EQ(recorded && !recordedBefore, c.recorded);
    }
}

TEST_F(DBObjectTest, TypedGettersReadMissingAndMistypedValuesAsZero)
{
    DBObject* task = storedTask();
    ASSERT_TRUE(task);
    // The title is the text "Call", which an integer getter reads as 0 without converting or
    // failing.
    EXPECT_EQ(task->intForKey(str("title").get()), 0);
    EXPECT_FALSE(task->stringForKey(str("done").get()));
    EXPECT_TRUE(task->boolForKey(str("done").get()));
    // The first member of the pair tells an absent value from a stored 0.0, which the second
    // member alone cannot.
    EXPECT_EQ(task->doubleForKey(str("score").get()), (std::pair<bool, double>{false, 0.0}));
    EXPECT_FALSE(task->hasValue(str("score").get()));
    EXPECT_FALSE(task->hasValue(str("nonsense").get()));
    // An int column keeps a value beyond 32 bits.
    EXPECT_EQ(task->longLongForKey(str("big").get()), int64_t(1) << 40);
    task->setDouble(str("score").get(), 2.5);
    EXPECT_EQ(task->doubleForKey(str("score").get()).second, 2.5);
    // A string under an int column is kept as it is and reads as 0.
    ObjectDatabase::set(task, "big", "many");
    // The setter does not check a value's type against the column, so the getter has to cope with
    // text under an integer column.
    EXPECT_EQ(task->intForKey(str("big").get()), 0);
}

TEST_F(DBObjectTest, RelationshipsLoadByIdAndRecordChanges)
{
    Relationship* list = data.relationship("task", "list");
    Relationship* parent = data.relationship("task", "parent");
    DBObject* task = storedTask();
    ASSERT_TRUE(task);
    // The key is readable without loading the list, which the cache check on the next line
    // confirms; relatedObject() is what brings the list into memory.
    EXPECT_EQ(task->foreignKeyID(list), 4);
    EXPECT_FALSE(data.db->cachedObject(4, data.lists()));
    DBObject* home = task->relatedObject(list);
    ASSERT_TRUE(home);
    EXPECT_EQ(home, data.db->cachedObject(4, data.lists()));
    EXPECT_EQ(ObjectDatabase::text(home, "title"), "Home");
    EXPECT_FALSE(task->relatedObject(parent));

    // Setting the object already held, or null where none is held, does nothing.
    task->setRelatedObject(home, list);
    // The task has no parent, so clearing it is not a change and the object must stay Clean.
    task->setRelatedObject(nullptr, parent);
    EXPECT_EQ(task->state(), DBObject::Clean);
    EXPECT_FALSE(task->changedRelationships());

    DBObject* work = data.db->objectWithID(9, data.lists());
    task->setRelatedObject(work, list);
    EXPECT_EQ(task->state(), DBObject::Modified);
    EXPECT_TRUE(task->changedRelationships()->containsObject(list));
    // The key follows the object assigned, so both ways of asking for the reference agree before
    // any commit.
    EXPECT_EQ(task->foreignKeyID(list), 9);

    // On a new object the relationship is recorded, the state stays.
    DBObject* fresh = data.db->createObject(data.tasks());
    DBObject* newList = data.db->createObject(data.lists());
    fresh->setRelatedObject(newList, list);
    EXPECT_EQ(fresh->state(), DBObject::New);
    EXPECT_TRUE(fresh->changedRelationships()->containsObject(list));
    // The list is unsaved, so the key is its negative temporary id; a commit later replaces it by
    // the final one.
    EXPECT_EQ(fresh->foreignKeyID(list), newList->rowid());

    // An id alone: no object held, nothing recorded.
    DBObject* other = data.db->createObject(data.tasks());
    other->setForeignKeyID(9, list);
    EXPECT_FALSE(other->changedRelationships());
    // With just the key 9 set, the object is looked up on demand and turns out to be the list
    // already cached under that id.
    EXPECT_EQ(other->relatedObject(list), work);
}

TEST_F(DBObjectTest, EqualityIsByRowWithinOneDatabase)
{
    ObjectDatabase second;
    ASSERT_TRUE(second.db->executeFormat("INSERT INTO lists (id, title) VALUES (4, 'Home');"));
    DBObject* here = storedList();
    DBObject* there = second.db->objectWithID(4, second.lists());
    ASSERT_TRUE(here && there);
    // Same table and same id 4, but another database: the id alone must not make two objects
    // equal.
    EXPECT_FALSE(here->isEqual(there));
    EXPECT_TRUE(here->isEqual(here));

    DBObject* a = data.db->createObject(data.tasks());
    DBObject* b = data.db->createObject(data.tasks());
    auto first = ObjPtr<DBObject>(data.db->createLinkObject(data.links(), {a, b}));
    auto again = ObjPtr<DBObject>(data.db->createLinkObject(data.links(), {a, b}));
    auto reverse = ObjPtr<DBObject>(data.db->createLinkObject(data.links(), {b, a}));
    // Two separate link objects for the same pair are equal without being the same instance, so
    // code must compare links with isEqual() and not by pointer.
    EXPECT_NE(first.get(), again.get());
    EXPECT_TRUE(first->isEqual(again.get()));
    // The order of the ends is part of a link's identity: a to b is a different link from b to a.
    EXPECT_FALSE(first->isEqual(reverse.get()));
}

TEST_F(DBObjectTest, ReadingARowClearsWhatTheRowLacks)
{
    DBObject* task = storedTask();
    Relationship* list = data.relationship("task", "list");
    // Loads the list first, so that the row read below has a held object to let go of and not just
    // a key.
    ASSERT_TRUE(task && task->relatedObject(list));
    ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET list_id = NULL WHERE id = 7;"));
    // Leaves out the title on purpose, to see what readRow() does with a column that the result
    // does not have.
    auto row = adopt(data.db->queryFormat("SELECT rowid AS rowid, id, list_id, parent_id FROM tasks WHERE id = 7;"));
    ASSERT_TRUE(row && row->step());
    // Passing true, the reference that the row no longer has appears in the committed
    // relationships, as checked below.
    task->readRow(row.get(), true);
    EXPECT_FALSE(task->relatedObject(list));
    // A NULL reference column reads as key 0.
    EXPECT_EQ(task->foreignKeyID(list), 0);
    EXPECT_TRUE(task->committedChangedRelationships() && task->committedChangedRelationships()->containsObject(list));
    // The row had no title column: the value is cleared.
    EXPECT_FALSE(task->hasValue(str("title").get()));
}

TEST_F(DBObjectTest, IntegersAndBooleansReadBackAtEveryMagnitude)
{
    // Small integers are shared objects: the edges of that range and beyond.
    const int32_t values[] = {std::numeric_limits<int32_t>::min(), -17, -16, -1, 0, 1, 1023, 1024,
                              std::numeric_limits<int32_t>::max()};
    DBObject* task = storedTask();
    ASSERT_TRUE(task);
    for (int32_t value : values) {
        SCOPED_TRACE(value);
        // The pairs -17 and -16, and 1023 and 1024, lie on either side of the shared range, so
        // both the shared and the separately allocated form are written and read back.
        task->setInt(str("big").get(), value);
        EXPECT_EQ(task->intForKey(str("big").get()), value);
        EXPECT_EQ(task->longLongForKey(str("big").get()), value);
        // Compared by value through isEqual(), as a Value made here need not be the instance that
        // the object holds.
        auto expected = adopt(new Value(value));
        EXPECT_TRUE(expected->isEqual(task->objectForKey(str("big").get())));
    }
    // The same value again changes nothing; another one is recorded.
    ObjectDatabase fresh;
    // A clean object is needed here: the task from the loop is already Modified, so an assignment
    // without effect would not show in its state.
    ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO tasks (id, title, done, big) VALUES (3, 'x', 1, 5);"));
    DBObject* clean = fresh.db->objectWithID(3, fresh.tasks());
    ASSERT_TRUE(clean);
    // Assigning the stored 5 and true builds values equal to those held; equality, not identity,
    // has to decide that nothing changed.
    clean->setInt(str("big").get(), 5);
    clean->setBool(str("done").get(), true);
    EXPECT_EQ(clean->state(), DBObject::Clean);
    clean->setBool(str("done").get(), false);
    EXPECT_EQ(clean->state(), DBObject::Modified);
    EXPECT_FALSE(clean->boolForKey(str("done").get()));
    EXPECT_EQ(clean->intForKey(str("big").get()), 5);
}

TEST(DBObjectRows, RowsReadEachStoredKindAsTheirColumnDeclares)
{
    // A model with every column type: "note" declares none, so SQLite keeps
    // each kind as stored. Each case stores one value in one column and reads
    // the row again: into its object, and into a dictionary of extra values.
    // A blob is left as it was: the object keeps what it held, the
    // dictionary gets nothing.
    DatabaseTest::TempFolder folder;
    auto db = DatabaseTest::openFixture(folder.file("kinds.sqlite"));
    ASSERT_TRUE(db->isOpen());
    ASSERT_TRUE(db->executeFormat("INSERT INTO lists (id) VALUES (4);"));
    ASSERT_TRUE(db->executeFormat("INSERT INTO tasks (id, title, code, uid, area_id) VALUES (7, 't', 'c', X'00', 4);"));
    // Names the column, the SQL literal to store and the outcome. A null "expected" means the
    // value is cleared, unless "left" is set; then the object keeps what it held.
    struct Case {
        const char* table;
        const char* column;
        const char* stored;
        ObjPtr<Object> expected;
        bool left;
    };
    // The declared type decides what is read: 12 under title becomes the text "12", 2 under
    // archived becomes true, and 3 under duration becomes 3.0. Under note the stored kind decides,
    // so 42 stays an integer and 2.5 a double.
    const Case cases[] = {
        {"lists", "title", "12", str("12"), false},
        {"lists", "position", "1099511627776", adopt(new Value(int64_t(1) << 40)), false},
        {"lists", "position", "-16", adopt(new Value(-16)), false},
        {"lists", "archived", "2", Value::yes(), false},
        {"lists", "archived", "0", Value::no(), false},
        {"lists", "note", "42", adopt(new Value(int64_t(42))), false},
        {"lists", "note", "2.5", adopt(new Value(2.5)), false},
        {"lists", "note", "'x'", str("x"), false},
        {"lists", "note", "NULL", nullptr, false},
        {"lists", "note", "X'00'", nullptr, true},
        {"lists", "icon", "X'01'", nullptr, true},
        {"lists", "icon", "NULL", nullptr, false},
        {"tasks", "duration", "3", adopt(new Value(3.0)), false},
        {"tasks", "duration", "NULL", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
        // The two tables have one prepared row each, list 4 and task 7, so the table name settles
        // both the id and the entity.
        bool lists = std::string(c.table) == "lists";
        int id = lists ? 4 : 7;
        Entity* entity = db->model()->entityNamedCString(lists ? "list" : "task");
        ASSERT_TRUE(db->executeFormat("UPDATE %s SET %s = %s WHERE id = %d;", c.table, c.column, c.stored, id));
        DBObject* object = db->objectWithID(id, entity);
        ASSERT_TRUE(object);
        auto old = str("old");
        // Puts a marker into the object, so that the three outcomes can be told apart: replaced by
        // the row's value, cleared by a NULL, or left alone for a blob.
        object->setObject(str(c.column).get(), old.get());
        auto sql = adopt(new String("SELECT rowid AS rowid, * FROM %s WHERE id = %d;", c.table, id));
        auto row = adopt(db->prepare(sql.get()));
        ASSERT_TRUE(row && row->step());
        object->readRow(row.get(), false);
        // Collects a dictionary of the requested extra columns for each row of the query; the
        // query matches one row, so one entry is expected.
        auto extra = adopt(new Array());
        adopt(db->objectsForQuery(entity, sql.get(), &entity->columns(), extra.get()));
        ASSERT_EQ(extra->count(), 1u);
        auto* values = dynamic_cast<Dictionary*>(extra->objectAtIndex(0));
        ASSERT_TRUE(values);
        Object* read = object->objectForKey(str(c.column).get());
        Object* inDictionary = values->objectForKey(str(c.column).get());
        // The dictionary starts empty, so a blob and a NULL look the same there; the object alone
        // shows the difference, keeping "old" for the blob and holding nothing for the NULL.
        if (c.left) {
            EXPECT_TRUE(old->isEqual(read));
            EXPECT_FALSE(inDictionary);
        } else if (!c.expected) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(inDictionary);
        } else {
            EXPECT_TRUE(c.expected->isEqual(read));
            EXPECT_TRUE(c.expected->isEqual(inDictionary));
        }
    }
}

TEST_F(DBObjectTest, ForeignKeysFollowTheirColumnWhateverTheRelationship)
{
    DBObject* task = storedTask();
    Relationship* list = data.relationship("task", "list");
    ASSERT_TRUE(task && list);
    DBObject* home = task->relatedObject(list);
    ASSERT_TRUE(home);

    // Another relationship on the same column reads and writes the same key.
    auto alias = adopt((new Relationship())->init(str("home").get(), str("list_id").get(), data.lists()));
    // The alias was built by hand and is not in the entity's list of relationships. It still finds
    // the list loaded through the other one, because the reference is stored by column name.
    EXPECT_EQ(task->relatedObject(alias.get()), home);
    DBObject* work = data.db->objectWithID(9, data.lists());
    task->setRelatedObject(work, alias.get());
    // The write through the alias is seen through the original relationship, so no second copy of
    // the reference can fall out of step.
    EXPECT_EQ(task->relatedObject(list), work);
    EXPECT_EQ(task->foreignKeyID(list), 9);

    // A relationship on a column the entity does not have is kept too.
    Relationship* anchor = data.relationship("node", "anchor");
    DBObject* node = data.db->createObject(data.nodes());
    // A task has no anchor_id column, so no slot is prepared for this reference; object and key
    // must be kept nonetheless.
    task->setRelatedObject(node, anchor);
    EXPECT_EQ(task->relatedObject(anchor), node);
    EXPECT_EQ(task->foreignKeyID(anchor), node->rowid());
    task->setRelatedObject(nullptr, anchor);
    EXPECT_FALSE(task->relatedObject(anchor));
    // Clearing such a reference resets its key to 0 as well, as it does for a column of the
    // entity.
    EXPECT_EQ(task->foreignKeyID(anchor), 0);

    // A column added to the entity afterwards takes values on objects made
    // before; what they held stays.
    data.tasks()->addColumn(adopt((new Column())->initWithType(str("extra").get(), Column::Varchar)).get());
    // The task was created when the entity had fewer columns. The column exists in the model but
    // not in the table, so this test stays in memory and does not commit.
    ObjectDatabase::set(task, "extra", "more");
    EXPECT_EQ(ObjectDatabase::text(task, "extra"), "more");
    EXPECT_EQ(ObjectDatabase::text(task, "title"), "Call");
    EXPECT_EQ(task->relatedObject(list), work);
    EXPECT_EQ(task->foreignKeyID(list), 9);
    EXPECT_TRUE(task->changedColumns()->containsObject(str("extra").get()));
}

TEST_F(DBObjectTest, ReloadedReferencesAreRecordedInTheOrderOfAMapByColumn)
{
    // The held objects of a row iterate as a map by column name would, in
    // whichever order they were taken; the committed record follows it.
    const std::vector<const char*> orders[] = {{"list", "parent"}, {"parent", "list"}};
    // The same two references are loaded in both orders; the resulting record must match the map's
    // order and not simply repeat the order of loading.
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        ObjectDatabase fresh;
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO lists (id, title) VALUES (4, 'Home');"));
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO tasks (id, title) VALUES (8, 'Parent');"));
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO tasks (id, title, list_id, parent_id) VALUES (7, 'Call', 4, 8);"));
        DBObject* task = fresh.db->objectWithID(7, fresh.tasks());
        ASSERT_TRUE(task);
        // A reference model for the order: a real map keyed by column, with the entity's
        // relationship count as its capacity and filled in the same order as the object.
        MapTObjectToTObject<const String, DBObject> map(fresh.tasks()->relationships().count());
        for (const char* name : order) {
            Relationship* relationship = fresh.relationship("task", name);
            DBObject* held = task->relatedObject(relationship);
            ASSERT_TRUE(held);
            map.setValueForKey(relationship->column(), held);
        }
        // Translates the map's entries into relationships in iteration order and adds them to a
        // set of the same capacity, the form in which the object reports its committed record.
        auto expected = adopt(new Set(fresh.tasks()->relationships().count()));
        for (auto& entry : map.entries())
            expected->addObject(fresh.tasks()->relationshipForColumn(entry.key()));

        // Both references are cleared in the file, so one read of the row drops both and enters
        // them together.
        ASSERT_TRUE(fresh.db->executeFormat("UPDATE tasks SET list_id = NULL, parent_id = NULL WHERE id = 7;"));
        auto row = adopt(fresh.db->queryFormat("SELECT rowid AS rowid, * FROM tasks WHERE id = 7;"));
        ASSERT_TRUE(row && row->step());
        task->readRow(row.get(), true);
        Set* recorded = task->committedChangedRelationships();
        ASSERT_TRUE(recorded);
        std::vector<Object*> got;
        std::vector<Object*> want;
        for (Object* o : *recorded)
            got.push_back(o);
        for (Object* o : *expected)
            want.push_back(o);
        // Compares the two sequences by pointer, so the same relationships in another order would
        // fail.
        EXPECT_EQ(got, want);
    }
}

TEST_F(DBObjectTest, ChangeRecordsIterateAsSetsFilledInTheOrderOfTheChanges)
{
    // Steps: "c:<column>" sets the column, "r:<relationship>" sets the
    // reference, "read" reads both records in between. Few or many changes,
    // repeated ones, reads between them, and a relationship that shares its
    // column with another: each record iterates as a Set of the entity's
    // capacity that the changed names were added to, and the committed
    // record as its copy.
    const std::vector<const char*> cases[] = {
        {"c:title"},
        {"r:parent", "r:list"},
        {"c:done", "r:list", "c:title", "c:done"},
        {"c:title", "c:done", "c:score", "c:big", "c:code"},
        {"c:big", "read", "c:title", "r:parent", "c:score"},
        {"r:list", "r:parent", "c:score", "c:title", "read", "c:done", "r:list"},
        {"r:home", "c:title", "r:list"},
    };
    // Each case performs its steps on the object and enters the same names in two plain sets; both
    // must then iterate alike.
    for (const auto& steps : cases) {
        SCOPED_TRACE(testing::PrintToString(steps));
        ObjectDatabase fresh;
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO lists (id, title) VALUES (4, 'Home'), (9, 'Work');"));
        ASSERT_TRUE(fresh.db->executeFormat("INSERT INTO tasks (id, title) VALUES (8, 'Parent'), (7, 'Call');"));
        DBObject* task = fresh.db->objectWithID(7, fresh.tasks());
        ASSERT_TRUE(task);
        auto home = adopt((new Relationship())->init(str("home").get(), str("list_id").get(), fresh.lists()));
        // The capacity is the entity's column count, but at least 1, so the set is not created
        // with no room. It has to match the capacity behind the object's own record for the order
        // to be comparable.
        auto columns = adopt(new Set(std::max<uint64_t>(fresh.tasks()->columns().count(), 1)));
        auto relationships = adopt(new Set(std::max<uint64_t>(fresh.tasks()->relationships().count(), 1)));
        int value = 0;
        for (const std::string step : steps) {
            if (step == "read") {
                EXPECT_TRUE(task->changedColumns() || task->changedRelationships());
                continue;
            }
            const std::string name = step.substr(2);
            if (step[0] == 'c') {
                // The counter gives each assignment a new value, so a repeated step such as the
                // second "c:done" is a real change and not one ignored as equal.
                ObjectDatabase::set(task, name.c_str(), std::to_string(++value).c_str());
                columns->addObject(str(name.c_str()).get());
                continue;
            }
            Relationship* relationship = name == "home" ? home.get() : fresh.relationship("task", name.c_str());
            DBObject* current = task->relatedObject(relationship);
            // Picks a target that differs from the current one. A list step goes to list 4 unless
            // the task is already there, then to list 9. With "r:home" followed by "r:list", the
            // first sets 4; the second sees 4 through the shared column and sets 9.
            DBObject* other = name == "parent" ? fresh.db->objectWithID(8, fresh.tasks())
                                               : fresh.db->objectWithID(current && current->rowid() == 4 ? 9 : 4,
                                                                        fresh.lists());
            // If the chosen target is held already, the reference is cleared instead, so the step
            // still changes something.
            task->setRelatedObject(current == other ? nullptr : other, relationship);
            relationships->addObject(relationship);
        }
        EXPECT_TRUE(task->hasChanges());
        // Column names by their text, relationships by address.
        auto listed = [](const Set* set) {
            std::vector<std::string> objects;
            if (set)
                for (Object* o : *set)
                    objects.push_back(dynamic_cast<String*>(o) ? static_cast<String*>(o)->utf8()
                                                               : std::to_string(reinterpret_cast<uintptr_t>(o)));
            return objects;
        };
        // A record without entries is reported as null, so an empty model set is compared as null
        // too.
        EXPECT_EQ(listed(task->changedColumns()), listed(columns->isEmpty() ? nullptr : columns.get()));
        EXPECT_EQ(listed(task->changedRelationships()),
                  listed(relationships->isEmpty() ? nullptr : relationships.get()));

        // The committed records have to be copied out during the notification, since they are not
        // kept after the commit.
        std::vector<std::string> committedColumns, committedRelationships;
        auto did = DatabaseTest::onNotification(fresh.db->didCommitNotification(), [&] {
            committedColumns = listed(task->committedChangedColumns());
            committedRelationships = listed(task->committedChangedRelationships());
        });
        ASSERT_TRUE(fresh.db->commit());
        // The comparison is with a copy of the model set, not the set itself, because copying may
        // rearrange the iteration order.
        EXPECT_EQ(committedColumns, listed(adopt(columns->copy()).get()));
        EXPECT_EQ(committedRelationships, listed(adopt(relationships->copy()).get()));
        // After a successful commit both pending records are gone, and hasChanges() agrees with
        // them.
        EXPECT_FALSE(task->hasChanges());
        EXPECT_FALSE(task->changedColumns());
        EXPECT_FALSE(task->changedRelationships());
    }
}

TEST(DBObjectSlotRoomTest, TheRoomGoesToTheNextObjectMadeOnly)
{
    // A row object made by the database carries its slots in its own
    // allocation; the objects after it, and those made without asking, do not.
    // (The allocator may hand a plain object a chunk a little larger than
    // asked for, from what the program freed before: never one with room.)
    const size_t room = RowSlots::blockSize(6, 2);
    // The test tells the two kinds of object apart by the size of their heap chunk, so the room
    // must be larger than the slack an allocator may leave in a chunk.
    ASSERT_GE(room, 32u) << "a chunk this much larger than asked for would be split";
    const size_t withRoom = sizeof(DBObject) + room;
    // The baseline: an object made without a reservation has no room. The cast to void* yields the
    // start of the whole object, which malloc_usable_size() needs; a pointer to a base class part
    // could lie inside the chunk.
    EXPECT_LT(malloc_usable_size(dynamic_cast<void*>(adopt(new DBObject()).get())), withRoom);
    // The reservation is used up by the next object created, so of the two made below the first
    // has the room and the second does not.
    DBObject::reserveSlotRoom(6, 2);
    auto first = adopt(new DBObject());
    auto second = adopt(new DBObject());
    // Clears the reservation before anything is checked, so that no later object in the program
    // can pick it up by mistake.
    DBObject::clearSlotRoom();
    EXPECT_GE(malloc_usable_size(dynamic_cast<void*>(first.get())), withRoom);
    EXPECT_LT(malloc_usable_size(dynamic_cast<void*>(second.get())), withRoom);

    // Asked for but not taken: cleared, the next object gets none.
    DBObject::reserveSlotRoom(6, 2);
    DBObject::clearSlotRoom();
    EXPECT_LT(malloc_usable_size(dynamic_cast<void*>(adopt(new DBObject()).get())), withRoom);
}

TEST_F(DBObjectTest, RowsKeepTheirValuesAndReferencesInTheirOwnAllocation)
{
    // Every slot of the entity is in the object's allocation: reading and
    // setting values and references allocates nothing for them.
    DBObject* task = storedTask();
    ASSERT_TRUE(task);
    // The size is computed from the entity's own slot counts, so the test keeps up when the model
    // gains columns or relationships.
    size_t slots = RowSlots::blockSize(data.tasks()->columnSlots().count(), data.tasks()->relationshipSlots().count());
    // A lower bound only, as the allocator may round a chunk up. It holds if the database reserved
    // the room before creating the task.
    EXPECT_GE(malloc_usable_size(dynamic_cast<void*>(task)), sizeof(DBObject) + slots);
    Relationship* list = data.relationship("task", "list");
    // Reads through both kinds of slot, a reference and two values, to show that the storage
    // inside the object really works and is not merely allocated.
    EXPECT_EQ(task->relatedObject(list), storedList());
    EXPECT_EQ(ObjectDatabase::text(task, "title"), "Call");
    EXPECT_EQ(task->longLongForKey(str("big").get()), 1099511627776);
}
