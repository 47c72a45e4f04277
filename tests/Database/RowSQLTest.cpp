/*
 * Checks the SQL that row objects produce for saving, reloading and deleting, and what a commit
 * then leaves in the tables. Tests change objects through their setters, then either read the text
 * of the pending statement or commit and query the stored rows directly, so that the object's own
 * cached values cannot hide a wrong write. References, row class bindings and the search index are
 * covered the same way.
 */
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::str;

namespace {

class RowSQLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.db->isOpen());
        ASSERT_TRUE(data.storeSample());
        // Adds the mirror image of the sample's link from 5 to 6, so a statement that matched only
        // one column, or ignored their order, would hit the wrong row.
        ASSERT_TRUE(data.db->executeFormat("INSERT INTO links (source_id, target_id) VALUES (6, 5);"));
    }
    DBObject* task(int64_t id) { return data.db->objectWithID(id, data.tasks()); }

    ObjectDatabase data;
};

// A statement without text means there is nothing to run; the marker makes that comparable as a
// string.
std::string textOf(const DBStatement& statement) { return statement.text() ? statement.text()->utf8() : "<none>"; }

} // namespace

TEST_F(RowSQLTest, StatementsNameTheirRowAndBindEveryValue)
{
    DBObject* a = task(5);
    EXPECT_EQ(textOf(a->saveStatement()), "<none>");
    EXPECT_EQ(textOf(a->reloadSQL()), "SELECT rowid AS rowid, * FROM `tasks` WHERE `id` = ?;");
    // The quote would end a literal if the value were pasted into the SQL; in the statement it
    // must appear only as a placeholder.
    ObjectDatabase::set(a, "title", "x'); DROP TABLE tasks; --");
    DBStatement update = a->saveStatement();
    EXPECT_EQ(textOf(update), "UPDATE `tasks` SET `title` = ? WHERE `id` = ?;");
    // One value for the title and one for the id in the condition.
    EXPECT_EQ(update.bindings().count(), 2u);
    // Without the revert, the commit below would write this title along with the link's deletion.
    data.db->revertObject(a);

    auto links = adopt(data.db->objectsForQueryFormat(data.links(), "SELECT rowid AS rowid, * FROM links ORDER BY rowid;"));
    auto* link = links->objectAtIndexAs<DBObject>(0);
    // A link is identified by its two references together, so both stand in the condition.
    EXPECT_EQ(textOf(link->reloadSQL()), "SELECT rowid AS rowid, * FROM `links` WHERE `source_id` = ? AND `target_id` = ?;");
    data.db->deleteObject(link);
    EXPECT_EQ(textOf(link->saveStatement()), "DELETE FROM `links` WHERE `source_id` = ? AND `target_id` = ?;");
    // The other link joins the same tasks the other way round and stays.
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(data.rows("SELECT source_id, target_id FROM links;"), "6|5\n");
    EXPECT_EQ(data.rows("SELECT title FROM tasks WHERE id = 5;"), "a\n");

    data.db->deleteObject(a);
    EXPECT_EQ(textOf(a->saveStatement()), "DELETE FROM `tasks` WHERE `id` = ?;");
}

TEST_F(RowSQLTest, TextsAreWrittenAsTheyAre)
{
    // Quotes, percent directives and non-ASCII letters would each come out changed if a text
    // passed through quoting, a format string or a narrow encoding.
    const char* const texts[] = {"O'Brien", "50%", "100% %@ %d", "x'); DROP TABLE tasks; --", "Grüße 東京"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        DBObject* a = task(5);
        ObjectDatabase::set(a, "title", text);
        ASSERT_TRUE(data.db->commit());
        EXPECT_EQ(data.rows("SELECT title FROM tasks WHERE id = 5;"), std::string(text) + "\n");
        EXPECT_EQ(ObjectDatabase::text(a, "title"), text);
    }
    // A NUL inside a text does not cut the statement.
    DBObject* a = task(5);
    // The explicit length of 3 is needed because construction from the bare literal would stop at
    // the NUL.
    a->setObject(str("title").get(), adopt(new String(std::u16string(u"a\0b", 3))).get());
    ASSERT_TRUE(data.db->commit());
    // SQLite's length() of a text stops at the first NUL and would give 1; cast to a blob, it
    // counts all three bytes.
    EXPECT_EQ(data.db->intForQuery("SELECT length(CAST(title AS BLOB)) FROM tasks WHERE id = 5;"), 3);
}

TEST_F(RowSQLTest, InsertWritesDefaultsNullsAndEveryKindOfReference)
{
    Relationship* list = data.relationship("task", "list");
    Relationship* parent = data.relationship("task", "parent");
    DBObject* plain = data.db->createObject(data.lists());
    DBObject* byObject = data.newTask("by object", data.db->objectWithID(2, data.lists()));
    DBObject* byID = data.newTask("by id");
    byID->setForeignKeyID(1, list);
    DBObject* byTemporaryID = data.newTask("by temporary id");
    DBObject* newList = data.newList("new list");
    // The list is not saved yet, so this is a temporary id that the commit has to replace with the
    // stored one.
    byTemporaryID->setForeignKeyID(newList->rowid(), list);
    byTemporaryID->setRelatedObject(byObject, parent);
    ASSERT_TRUE(data.db->commit());

    EXPECT_EQ(data.rows(("SELECT title, position, note FROM lists WHERE id = " + std::to_string(plain->rowid())).c_str()),
              "|0|NULL\n");
    // Called only after the commit, when rowid() answers the id of the stored row.
    auto listOf = [&](DBObject* task) {
        return data.rows(("SELECT list_id, parent_id FROM tasks WHERE id = " + std::to_string(task->rowid())).c_str());
    };
    EXPECT_EQ(listOf(byObject), "2|NULL\n");
    EXPECT_EQ(listOf(byID), "1|NULL\n");
    EXPECT_EQ(listOf(byTemporaryID), std::to_string(newList->rowid()) + "|" + std::to_string(byObject->rowid()) + "\n");
    // The object's own key is updated too, not just the column in the table.
    EXPECT_EQ(byTemporaryID->foreignKeyID(parent), byObject->rowid());
}

TEST_F(RowSQLTest, ClearingAReferenceWritesNull)
{
    DBObject* a = task(5);
    a->setRelatedObject(nullptr, data.relationship("task", "list"));
    EXPECT_EQ(a->state(), DBObject::Modified);
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(data.rows("SELECT list_id FROM tasks WHERE id = 5;"), "NULL\n");
}

TEST_F(RowSQLTest, RowClassBindingsGoWithEverySave)
{
    auto* fresh = static_cast<DatabaseTest::TestTask*>(data.newTask("stamped"));
    // The row class supplies this value for the column `big`, as the UPDATE text below shows.
    fresh->stamp = adopt(new Value(int64_t(77)));
    ASSERT_TRUE(data.db->commit());
    auto* stored = static_cast<DatabaseTest::TestTask*>(task(5));
    stored->stamp = adopt(new Value(int64_t(88)));
    // The title change gives the stored task an UPDATE for the stamp to travel with.
    ObjectDatabase::set(stored, "title", "changed");
    EXPECT_EQ(textOf(stored->saveStatement()), "UPDATE `tasks` SET `big` = ?, `title` = ? WHERE `id` = ?;");
    ASSERT_TRUE(data.db->commit());
    // An INSERT writes every column of the entity, its value replacing the row class's.
    EXPECT_EQ(data.rows("SELECT title, big FROM tasks ORDER BY id;"), "changed|88\nb|NULL\nstamped|NULL\n");
}

TEST_F(RowSQLTest, SearchIndexKeepsDistinctLowerCasedWords)
{
    DBObject* a = task(5);
    // Without the index table the call reports failure.
    EXPECT_FALSE(a->addToSearchIndex(str("no table yet").get()));
    ASSERT_TRUE(data.db->executeFormat("CREATE TABLE _search_index (token TEXT, table_name TEXT, id INTEGER);"));
    const char* const kQuery = "SELECT token, table_name, id FROM _search_index ORDER BY token;";
    // Five words give four rows: the second "Hello" is dropped, as are the comma, full stop and
    // percent sign, while apostrophes inside a word stay.
    ASSERT_TRUE(a->addToSearchIndex(str("Hello,  World. Hello O'Brien's 50%").get()));
    EXPECT_EQ(data.rows(kQuery), "50|tasks|5\nhello|tasks|5\no'brien's|tasks|5\nworld|tasks|5\n");
    // The text to remove is split the same way, and only its words leave the index.
    ASSERT_TRUE(a->removeFromSearchIndex(str("world o'brien's").get()));
    EXPECT_EQ(data.rows(kQuery), "50|tasks|5\nhello|tasks|5\n");
    // Made distinct before lower-casing: both spellings are entered.
    ASSERT_TRUE(data.db->executeFormat("DELETE FROM _search_index;"));
    ASSERT_TRUE(a->addToSearchIndex(str("Hello hello").get()));
    EXPECT_EQ(data.rows(kQuery), "hello|tasks|5\nhello|tasks|5\n");
}
