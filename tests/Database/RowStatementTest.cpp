// Row statements as shape and values: the text of each shape, one shared
// text per shape, and the values bound in order.

#include "Database/RowStatement.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::str;

namespace {

using Kind = RowStatement::Kind;
using Item = RowStatement::Item;

struct Shape {
    Kind kind;
    const char* table;
    std::vector<const char*> columns;
    std::vector<const char*> conditions;
    const char* text; // null: no statement
};

// Every column gets an empty Item and every condition the id 1, since the expected text depends
// only on the kind and the names, never on the values.
RowStatement make(const Shape& shape)
{
    RowStatement statement;
    statement.reset(shape.kind, str(shape.table).get());
    for (const char* column : shape.columns)
        statement.addColumn(str(column).get(), Item());
    for (const char* condition : shape.conditions)
        statement.addCondition(str(condition).get(), 1);
    return statement;
}

std::string textOf(const String* text) { return text ? text->utf8String() : "<none>"; }

// The first two entries differ only in column order and the third only in its table, so a cache
// that overlooked either would answer the wrong text.
const Shape kShapes[] = {
    {Kind::Insert, "tasks", {"title", "list_id"}, {}, "INSERT INTO `tasks` (`title`, `list_id`) VALUES (?, ?);"},
    {Kind::Insert, "tasks", {"list_id", "title"}, {}, "INSERT INTO `tasks` (`list_id`, `title`) VALUES (?, ?);"},
    {Kind::Insert, "lists", {"title", "list_id"}, {}, "INSERT INTO `lists` (`title`, `list_id`) VALUES (?, ?);"},
    {Kind::Update, "tasks", {"title"}, {"id"}, "UPDATE `tasks` SET `title` = ? WHERE `id` = ?;"},
    {Kind::Update, "links", {"kind"}, {"source_id", "target_id"},
     "UPDATE `links` SET `kind` = ? WHERE `source_id` = ? AND `target_id` = ?;"},
    {Kind::Delete, "tasks", {}, {"id"}, "DELETE FROM `tasks` WHERE `id` = ?;"},
    {Kind::Select, "tasks", {}, {"id"}, "SELECT rowid AS rowid, * FROM `tasks` WHERE `id` = ?;"},
    // Nothing to set, no condition, a name that is no plain identifier.
    {Kind::Update, "tasks", {}, {"id"}, nullptr},
    {Kind::Delete, "tasks", {}, {}, nullptr},
    {Kind::Insert, "tasks", {"title; DROP TABLE tasks"}, {}, nullptr},
    {Kind::None, "tasks", {"title"}, {}, nullptr},
};

TEST(RowStatementTest, EachShapeHasItsOwnTextSharedByEqualShapes)
{
    RowStatementTexts texts;
    std::vector<const String*> first;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.text ? shape.text : "<none>");
        RowStatement statement = make(shape);
        // makeText builds a new string that the caller owns, whereas textFor answers one kept by
        // `texts`; the pointers collected in `first` therefore rely on `texts` staying alive.
        auto made = adopt(statement.makeText());
        EXPECT_EQ(textOf(made.get()), shape.text ? shape.text : "<none>");
        const String* cached = texts.textFor(statement);
        EXPECT_EQ(textOf(cached), textOf(made.get()));
        first.push_back(cached);
    }
    // Asked again with names in other String objects: the same texts.
    for (size_t i = 0; i < std::size(kShapes); ++i) {
        RowStatement statement = make(kShapes[i]);
        // Compares pointers, not characters: equal shapes must share one String even though make()
        // creates the names anew. Shapes without a statement answer null both times.
        EXPECT_EQ(texts.textFor(statement), first[i]) << i;
    }
}

TEST(RowStatementTest, BindsColumnsThenConditions)
{
    auto db = DatabaseTest::openFixture(":memory:");
    ASSERT_TRUE(db->executeFormat("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b);"));
    ASSERT_TRUE(db->executeFormat("INSERT INTO t (id, a, b) VALUES (7, 'x', 'y');"));
    RowStatement statement;
    statement.reset(Kind::Update, str("t").get());
    // The two columns take different kinds of value, a text and an id, so both ways of binding are
    // exercised.
    statement.addColumn(str("a").get(), Item::of(Item::Type::Text, str("first").get()));
    statement.addColumn(str("b").get(), Item::ofID(42));
    statement.addCondition(str("id").get(), 7);
    auto text = adopt(statement.makeText());
    ASSERT_TRUE(text);
    sqlite3_stmt* prepared = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->connection(), text->utf8String(), -1, &prepared, nullptr), SQLITE_OK);
    // Parameters are filled in the order of the text: 'first' for a, 42 for b, then 7 for the id
    // in the condition.
    ASSERT_TRUE(statement.bind(prepared));
    EXPECT_EQ(sqlite3_step(prepared), SQLITE_DONE);
    // One changed row shows that 7 reached the condition; bound elsewhere, it would have matched
    // nothing.
    EXPECT_EQ(sqlite3_changes(db->connection()), 1);
    // Finalized before the variable is reused below, or the first statement would leak and keep
    // the connection from closing.
    sqlite3_finalize(prepared);
    // Checks both columns at once, since 42 is found only if a holds 'first' in row 7.
    EXPECT_EQ(db->longLongForQuery("SELECT b FROM t WHERE id = 7 AND a = 'first';"), 42);

    // A statement with a parameter more than the values is refused.
    ASSERT_EQ(sqlite3_prepare_v2(db->connection(), "UPDATE t SET a = ?, b = ? WHERE id = ? AND a = ?;", -1, &prepared,
                                 nullptr),
              SQLITE_OK);
    // Four parameters stand against three values; binding anyway would leave the last one NULL,
    // and the condition would silently match no row.
    EXPECT_FALSE(statement.bind(prepared));
    sqlite3_finalize(prepared);

    // The binding objects answer the same text and values.
    DBStatement same = statement.statement();
    ASSERT_TRUE(same.text());
    EXPECT_EQ(textOf(same.text()), text->utf8String());
    // Two columns and one condition make three bindings.
    EXPECT_EQ(same.bindings().count(), 3u);
}

} // namespace
