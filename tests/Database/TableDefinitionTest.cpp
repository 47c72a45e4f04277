/*
 * Checks the CREATE TABLE text that entities, columns and relationships produce, first for the
 * fixture's tables and then case by case. Helpers build the definitions in memory, and the
 * generated statement, or "<null>" when there is none, is compared as an exact string, so blanks
 * and order count. Two tests go on to SQLite itself: one compares the text the database stored for
 * its tables, the other inserts a row of defaults and reads the values back.
 */
#include "Database/Model.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::str;

namespace {

// Columns follow the id in name order. A column without a type, such as note, keeps the blank
// after its name. The closing semicolon is left out because the stored text has none; the
// comparison with the generated statement adds it.
const char* const kListsSQL =
    "CREATE TABLE lists (`id` INTEGER PRIMARY KEY NOT NULL, `archived` bool NOT NULL DEFAULT 1, `icon` blob(16), "
    "`note` , `position` int NOT NULL DEFAULT -7, `title` varchar(100) NOT NULL DEFAULT 'It''s 100% done')";
// Key columns come after the plain ones, without backquotes. The two blanks in "INTEGER
// REFERENCES" stand where a required key, such as area_id, has NOT NULL, so they must stay.
const char* const kTasksSQL =
    "CREATE TABLE tasks (`id` INTEGER PRIMARY KEY NOT NULL, `code` varchar(20) UNIQUE, "
    "`cost` decimal NOT NULL DEFAULT 12.25, `done` bool NOT NULL DEFAULT 0, `duration` double DEFAULT 0.5, "
    "`title` varchar(200) NOT NULL, `uid` blob(16) NOT NULL UNIQUE, "
    "area_id INTEGER NOT NULL REFERENCES lists(id) ON UPDATE CASCADE, "
    "list_id INTEGER  REFERENCES lists(id) ON DELETE SET NULL, "
    "parent_id INTEGER  REFERENCES tasks(id) ON DELETE CASCADE)";
// There is no id column here: the pair of keys identifies a row, so UNIQUE covers both.
const char* const kEdgesSQL = "CREATE TABLE edges (source_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, "
                              "target_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, "
                              "UNIQUE(source_id, target_id))";

std::string sqlOf(const Entity* entity)
{
    auto sql = adopt(entity->createTableSQL());
    return sql ? sql->utf8() : "<null>";
}

ObjPtr<Entity> entity(const char* name)
{
    return adopt((new Entity())->init(str(name).get(), str(name).get(), nullptr));
}

ObjPtr<Column> column(const char* name, const char* type, const char* defaultText, bool notNull, bool unique,
                      int32_t length)
{
    auto d = defaultText ? str(defaultText) : ObjPtr<String>();
    return adopt((new Column())->init(str(name).get(), type ? str(type).get() : nullptr, d.get(), notNull, unique, length));
}

// Adds a column definition after the id and a constraint at the end.
class ExtendedEntity : public Entity {
public:
    // Returns the array without releasing it, so the reference from new passes to the caller.
    Array* additionalColumnDefinitions() const override
    {
        auto* parts = new Array();
        parts->addObject(str("`_extra` int").get());
        return parts;
    }
    Array* additionalConstraints() const override
    {
        auto* parts = new Array();
        parts->addObject(str("CHECK(`a` > 0)").get());
        return parts;
    }
};

} // namespace

TEST(TableDefinition, FixtureTablesAsWrittenAndAsStored)
{
    auto model = adopt(new Model());
    ASSERT_TRUE(model->loadFromFile(str(DatabaseTest::fixture("model.xml").c_str()).get()));
    struct Case {
        const char* table;
        const char* sql;
    };
    const Case cases[] = {{"lists", kListsSQL}, {"tasks", kTasksSQL}, {"edges", kEdgesSQL}};
    for (const Case& c : cases)
        EXPECT_EQ(sqlOf(model->entityForTableCString(c.table)), std::string(c.sql) + ";") << c.table;

    // SQLite keeps the CREATE text as given but without the closing semicolon, so the constants
    // are compared as they stand, plus the line end from dump. The folder is declared before the
    // connection and so outlives it, as locals are destroyed in reverse order.
    DatabaseTest::TempFolder folder;
    auto db = DatabaseTest::openFixture(folder.file("data.sqlite"));
    ASSERT_TRUE(db->isOpen());
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseTest::dump(db.get(), (std::string("SELECT sql FROM sqlite_master WHERE name='") + c.table + "';").c_str()),
                  std::string(c.sql) + "\n");
    // The indexes SQLite makes itself for UNIQUE, here on code, uid and the pair in edges, have a
    // null sql and are left out by the condition.
    EXPECT_EQ(DatabaseTest::dump(db.get(), "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql NOT NULL ORDER BY name;"),
              "tasks_list|CREATE INDEX tasks_list ON tasks(list_id)\n"
              "tasks_title|CREATE INDEX tasks_title ON tasks(title)\n");
}

TEST(TableDefinition, WorkedExample)
{
    auto target = entity("U");
    auto t = entity("T");
    // B is added before A yet comes out after it. The relationship states no rules and so gets an
    // optional key with ON DELETE SET NULL.
    t->addColumn(column("B", "int", nullptr, false, false, 0).get());
    t->addColumn(column("A", "varchar", "x", true, false, 40).get());
    t->addRelationship(adopt((new Relationship())->init(str("C").get(), str("C").get(), target.get())).get());
    EXPECT_EQ(sqlOf(t.get()), "CREATE TABLE T (`id` INTEGER PRIMARY KEY NOT NULL, `A` varchar(40) NOT NULL DEFAULT 'x', "
                              "`B` int, C INTEGER  REFERENCES U(id) ON DELETE SET NULL);");
}

TEST(TableDefinition, ColumnDefinitions)
{
    struct Case {
        const char* type;
        const char* defaultText;
        bool notNull;
        bool unique;
        int32_t length;
        const char* expected;
    };
    // Length is written for varchar and blob, even when it is 0. Blob and text drop their default,
    // and text is written as no type at all, hence the two blanks before NOT NULL. A bool default
    // is 1 for the text true, while the text 1 gives 0. In the varchar default the quotes are
    // doubled and the percent signs pass through, so the text must not be read as a format.
    const Case cases[] = {
        {"varchar", nullptr, true, false, 0, "`c` varchar(0) NOT NULL"},
        {"blob", nullptr, true, false, 16, "`c` blob(16) NOT NULL"},
        {"blob", "ignored", false, false, 4, "`c` blob(4)"},
        {"text", "ignored", true, false, 0, "`c`  NOT NULL"},
        {nullptr, nullptr, false, false, 0, "`c` "},
        {"int", nullptr, false, true, 0, "`c` int UNIQUE"},
        {"int", nullptr, true, true, 0, "`c` int NOT NULL UNIQUE"},
        {"int", "-3", true, false, 0, "`c` int NOT NULL DEFAULT -3"},
        {"varchar", "it's 5% '%@'", true, false, 20, "`c` varchar(20) NOT NULL DEFAULT 'it''s 5% ''%@'''"},
        {"bool", "true", true, false, 0, "`c` bool NOT NULL DEFAULT 1"},
        {"bool", "1", true, false, 0, "`c` bool NOT NULL DEFAULT 0"},
        {"double", "-0.25", false, false, 0, "`c` double DEFAULT -0.25"},
        {"double", "0.1", false, false, 0, "`c` double DEFAULT 0.1"},
        {"decimal", "3", false, false, 0, "`c` decimal DEFAULT 3"},
    };
    for (const Case& c : cases) {
        auto definition = adopt(column("c", c.type, c.defaultText, c.notNull, c.unique, c.length)->definition());
        ASSERT_TRUE(definition) << c.expected;
        EXPECT_EQ(definition->utf8(), c.expected);
    }
    // A name with a blank or a backquote gives null; it is not escaped.
    EXPECT_FALSE(adopt(column("a b", "int", nullptr, true, false, 0)->definition()));
    EXPECT_FALSE(adopt(column("a`b", "int", nullptr, true, false, 0)->definition()));
}

TEST(TableDefinition, DefaultsReadBackAsTheSameValues)
{
    DatabaseTest::TempFolder folder;
    auto db = DatabaseTest::openFixture(":memory:");
    auto t = entity("d");
    t->addColumn(column("v", "varchar", "it's 5% '%@'", true, false, 20).get());
    t->addColumn(column("f", "double", "0.1", true, false, 0).get());
    t->addColumn(column("b", "bool", "true", true, false, 0).get());
    t->addColumn(column("i", "int", "-2147483648", true, false, 0).get());
    ASSERT_TRUE(db->createTableIfMissing(t.get()));
    // No column is named, so each value read back comes from its DEFAULT clause as SQLite parsed
    // it. The four columns are NOT NULL, so a lost default would fail the insert.
    ASSERT_TRUE(db->executeFormat("INSERT INTO d DEFAULT VALUES;"));
    auto row = adopt(db->prepare(str("SELECT v, f, b, i FROM d;").get()));
    ASSERT_TRUE(row && row->step());
    EXPECT_EQ(adopt(row->stringColumn(0))->utf8(), "it's 5% '%@'");
    // The comparison is exact, so the default must be written with enough digits to give the same
    // double.
    EXPECT_EQ(row->doubleColumn(1), 0.1);
    EXPECT_EQ(row->intColumn(2), 1);
    EXPECT_EQ(row->intColumn(3), INT32_MIN);
}

TEST(TableDefinition, KeysIdentityAndHooks)
{
    auto target = entity("U");
    auto bare = entity("e");
    EXPECT_EQ(sqlOf(bare.get()), "CREATE TABLE e (`id` INTEGER PRIMARY KEY NOT NULL);");

    // Relationships follow every column, each group by its own name.
    auto mixed = entity("m");
    // Name and key column sort in opposite orders: a with z_id comes out before b with a_id, so
    // the name decides. The column zz is added last and still precedes both.
    mixed->addRelationship(adopt((new Relationship())->init(str("b").get(), str("a_id").get(), target.get())).get());
    mixed->addRelationship(adopt((new Relationship())->init(str("a").get(), str("z_id").get(), target.get(),
                                                            Relationship::OnUpdate, Relationship::Cascade, true))
                               .get());
    mixed->addColumn(column("zz", "int", nullptr, true, false, 0).get());
    EXPECT_EQ(sqlOf(mixed.get()), "CREATE TABLE m (`id` INTEGER PRIMARY KEY NOT NULL, `zz` int NOT NULL, "
                                  "z_id INTEGER NOT NULL REFERENCES U(id) ON UPDATE CASCADE, "
                                  "a_id INTEGER  REFERENCES U(id) ON DELETE SET NULL);");

    auto link = entity("l");
    auto p = adopt((new Relationship())->init(str("p").get(), str("P").get(), target.get()));
    auto q = adopt((new Relationship())->init(str("q").get(), str("Q").get(), target.get()));
    link->addRelationship(q.get());
    link->addRelationship(p.get());
    // The external ID takes the place of the id column and becomes a UNIQUE constraint. That keeps
    // the order given here, Q then P, while the columns are sorted, P then Q.
    link->setExternalID(adopt((new ExternalID())->init(q.get(), p.get(), nullptr)).get());
    EXPECT_EQ(sqlOf(link.get()), "CREATE TABLE l (P INTEGER  REFERENCES U(id) ON DELETE SET NULL, "
                                 "Q INTEGER  REFERENCES U(id) ON DELETE SET NULL, UNIQUE(Q, P));");

    auto extended = adopt(new ExtendedEntity());
    extended->init(str("x").get(), str("x").get(), nullptr);
    extended->addColumn(column("a", "int", nullptr, true, false, 0).get());
    EXPECT_EQ(sqlOf(extended.get()), "CREATE TABLE x (`id` INTEGER PRIMARY KEY NOT NULL, `_extra` int, "
                                     "`a` int NOT NULL, CHECK(`a` > 0));");
}

TEST(TableDefinition, NamesThatAreNotIdentifiersGiveNoStatement)
{
    auto target = entity("U");
    // The name e is fine; the table name is what goes into the SQL, unquoted, where this text
    // would end the statement early.
    auto badTable = adopt((new Entity())->init(str("e").get(), str("e (x); DROP TABLE y; --").get(), nullptr));
    EXPECT_EQ(sqlOf(badTable.get()), "<null>");

    auto badKey = entity("k");
    badKey->addRelationship(adopt((new Relationship())->init(str("r").get(), str("r id").get(), target.get())).get());
    EXPECT_EQ(sqlOf(badKey.get()), "<null>");

    auto noTarget = entity("n");
    // Without a target there is no table to put after REFERENCES.
    noTarget->addRelationship(adopt((new Relationship())->init(str("r").get(), str("r_id").get(), nullptr)).get());
    EXPECT_EQ(sqlOf(noTarget.get()), "<null>");
}
