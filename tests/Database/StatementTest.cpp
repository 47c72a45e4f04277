/*
 * Sends values through bound statements into an in-memory SQLite database and checks what comes
 * back. Adapters wrap the values, `init` or `initInsert` pairs them with SQL text in a
 * DBStatement, and `execute` turns that into a QueryResult. An insert writes its row when that
 * result is stepped, so a test has to step before it reads the table back through `prepare`. The
 * later tests leave binding aside and check how a QueryResult finds columns by name and reads
 * values that are missing, null or of the wrong size. Raw pointers from `new`, `prepare`,
 * `execute` and `stringColumn` go through `adopt`, which takes over their reference.
 */
#include "Database/DBStatement.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::str;

namespace {

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseTest::openFixture(":memory:");
        ASSERT_TRUE(db->isOpen());
        // `x` has no declared type, so SQLite applies no affinity and keeps the storage class of
        // the bound value. With a typed column the `columnType` checks could see a converted value
        // instead.
        ASSERT_TRUE(db->executeFormat("CREATE TABLE v (x);"));
    }

    // Binds one value into `INSERT INTO v` and answers the row read back.
    ObjPtr<QueryResult> roundTrip(const DBBindable* binding)
    {
        // Clears the row of an earlier call, so the SELECT below can only find the value bound
        // now.
        db->executeFormat("DELETE FROM v;");
        DBStatement insert;
        DBStatement::Bindings bindings;
        bindings.append(binding);
        insert.init(str("INSERT INTO v (x) VALUES (?);").get(), bindings);
        auto result = adopt(db->execute(insert));
        EXPECT_TRUE(result);
        if (result) {
            // An INSERT yields no row, so `step` answers false on success too; `isDone` tells
            // completion from an error.
            EXPECT_FALSE(result->step());
            EXPECT_TRUE(result->isDone());
        }
        auto row = adopt(db->prepare(str("SELECT x FROM v;").get()));
        // A fatal ASSERT can't be used in a function that returns a value. The caller has to check
        // the result for null; when it is set and the step succeeded, it already stands on its
        // row.
        EXPECT_TRUE(row && row->step());
        return row;
    }

    ObjPtr<Database> db;
};

ObjPtr<DBBindable> text(const char* utf8) { return adopt<DBBindable>((new BindableStringAdapter())->setString(str(utf8).get())); }
// Takes over the caller's reference to `v`, so `new Value(...)` can be passed directly.
ObjPtr<DBBindable> number(Value* v)
{
    auto value = adopt(v);
    return adopt<DBBindable>((new BindableValueAdapter())->setValue(value.get()));
}

// Sixteen different bytes, 0xF0 to 0xFF, so a swapped, dropped or repeated byte makes the
// comparison fail.
UUID sampleUUID()
{
    UUID::Bytes bytes;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(0xF0 + i);
    return UUID(bytes);
}

} // namespace

TEST_F(StatementTest, EveryValueKindReadsBackUnchanged)
{
    struct Case {
        const char* name;
        ObjPtr<DBBindable> binding;
        // SQLite's storage class code: 1 integer, 2 float, 3 text, 4 blob, 5 null.
        int type;
        std::function<void(QueryResult*)> check;
    };
    auto sameText = [](const char* expected) {
        return [expected](QueryResult* r) {
            auto s = adopt(r->stringColumn(0));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->utf8(), expected);
        };
    };
    // The values are picked to break on a lossy path. Quotes and percent signs would suffer if the
    // text were pasted into SQL or used as a format, 1 << 40 doesn't fit in 32 bits, and
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992.
    const Case cases[] = {
        {"quotes", text("O'Brien said \"hi\" ''"), 3, sameText("O'Brien said \"hi\" ''")},
        {"percent", text("100% %@ %d %s"), 3, sameText("100% %@ %d %s")},
        {"unicode", text("Grüße, 東京 🚀 e\xCC\x81"), 3, sameText("Grüße, 東京 🚀 e\xCC\x81")},
        {"empty text", text(""), 3, sameText("")},
        {"int32", number(new Value(int32_t(-5))), 1, [](QueryResult* r) { EXPECT_EQ(r->intColumn(0), -5); }},
        {"int64", number(new Value(int64_t(1) << 40)), 1,
         [](QueryResult* r) { EXPECT_EQ(r->longLongColumn(0), int64_t(1) << 40); }},
        {"bool", number(new Value(true)), 1,
         [](QueryResult* r) {
             EXPECT_EQ(r->intColumn(0), 1);
             EXPECT_TRUE(r->boolColumn(0));
         }},
        {"float", number(new Value(1.5f)), 2, [](QueryResult* r) { EXPECT_EQ(r->doubleColumn(0), 1.5); }},
        {"double", number(new Value(0.1)), 2, [](QueryResult* r) { EXPECT_EQ(r->doubleColumn(0), 0.1); }},
        {"object id", adopt<DBBindable>((new BindableObjectIDAdapter())->setID(9007199254740993LL)), 1,
         [](QueryResult* r) { EXPECT_EQ(r->longLongColumn(0), 9007199254740993LL); }},
        {"null", adopt<DBBindable>(new BindableNullAdapter()), 5,
         [](QueryResult* r) {
             EXPECT_TRUE(r->isNull(0));
             EXPECT_FALSE(adopt(r->stringColumn(0)));
         }},
        {"uuid", adopt<DBBindable>((new BindableUUIDAdapter())->setUUID(sampleUUID())), 4,
         [](QueryResult* r) { EXPECT_EQ(r->uuidColumn(0), sampleUUID()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = roundTrip(c.binding.get());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->columnType(0), c.type);
        c.check(row.get());
    }
}

TEST_F(StatementTest, TextWithNULIsKeptWhole)
{
    // The explicit length 3 matters: built from the bare literal, the u16string would stop at the
    // NUL and hold only "a".
    auto s = adopt(new String(std::u16string(u"a\0b", 3)));
    auto row = roundTrip(adopt((new BindableStringAdapter())->setString(s.get())).get());
    auto back = adopt(row->stringColumn(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), s->text());
}

TEST_F(StatementTest, BoundTextIsCopiedAtBindTime)
{
    auto s = adopt(String::fromUTF8("before"));
    DBStatement insert;
    DBStatement::Bindings bindings;
    bindings.append(adopt((new BindableStringAdapter())->setString(s.get())).get());
    insert.init(str("INSERT INTO v (x) VALUES (?);").get(), bindings);
    auto result = adopt(db->execute(insert));
    ASSERT_TRUE(result);
    // Changing the String frees its cached UTF-8; the statement keeps its copy.
    s->appendCString(" and after, long enough to need a new buffer");
    EXPECT_FALSE(result->step());
    EXPECT_EQ(DatabaseTest::dump(db.get(), "SELECT x FROM v;"), "before\n");
}

TEST_F(StatementTest, BindingsMustMatchTheParameters)
{
    testing::internal::CaptureStdout();
    // The statement has two parameters, so these counts cover none, one too few and one too many.
    // The mismatch must already show in `execute`, which answers null, and the table stays empty.
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        DBStatement::Bindings bindings;
        for (int i = 0; i < count; ++i)
            bindings.append(number(new Value(int32_t(i))).get());
        DBStatement insert;
        insert.init(str("INSERT INTO v (x) VALUES (?), (?);").get(), bindings);
        EXPECT_FALSE(adopt(db->execute(insert)));
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: "), std::string::npos);
    EXPECT_EQ(db->intForQuery("SELECT COUNT(*) FROM v;"), 0);
}

TEST_F(StatementTest, InsertQuotesCheckedNamesAndBindsInMapOrder)
{
    DBStatement::BindingsByColumn map;
    map.setValueForKey(str("title").get(), text("Milk & 'eggs'").get());
    map.setValueForKey(str("position").get(), number(new Value(int32_t(4))).get());
    map.setValueForKey(str("icon").get(), adopt(new BindableNullAdapter()).get());
    DBStatement insert;
    ASSERT_TRUE(insert.initInsert(str("lists").get(), map));
    std::string sql = insert.text()->utf8();
    // `rfind` with position 0 matches only at the start, so this is a prefix test. The column
    // order isn't checked here because it follows the map; the SELECT below names its columns and
    // so proves that each value reached its own.
    EXPECT_EQ(sql.rfind("INSERT INTO `lists` (", 0), 0u) << sql;
    EXPECT_NE(sql.find(") VALUES (?, ?, ?);"), std::string::npos) << sql;
    EXPECT_EQ(insert.bindings().count(), 3u);

    auto result = adopt(db->execute(insert));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->step());
    EXPECT_TRUE(result->isDone());
    EXPECT_EQ(DatabaseTest::dump(db.get(), "SELECT title, position, icon FROM lists;"), "Milk & 'eggs'|4|NULL\n");

    DBStatement copy;
    copy = insert;
    EXPECT_EQ(copy.bindings().count(), 3u);
    EXPECT_EQ(copy.text(), insert.text());
}

TEST_F(StatementTest, InsertRefusesNamesThatAreNotIdentifiers)
{
    struct Case {
        const char* table;
        const char* column;
    };
    // Each pair has one bad name: a table with punctuation and spaces, a column that closes the
    // list early, an empty table, a leading digit, and a backtick, which would end the quoting
    // `initInsert` puts around names.
    for (const Case& c : {Case{"lists; DROP TABLE lists", "title"}, Case{"lists", "title) VALUES (1); --"},
                          Case{"", "title"}, Case{"lists", "9title"}, Case{"lists", "ti`tle"}}) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.column);
        DBStatement::BindingsByColumn map;
        map.setValueForKey(str(c.column).get(), text("x").get());
        DBStatement insert;
        EXPECT_FALSE(insert.initInsert(str(c.table).get(), map));
        // A refused insert leaves neither text nor bindings behind, so no half-built statement can
        // be executed.
        EXPECT_FALSE(insert.text());
        EXPECT_EQ(insert.bindings().count(), 0u);
    }
}

TEST_F(StatementTest, InsertWithoutColumnsFailsToPrepare)
{
    DBStatement insert;
    // `initInsert` accepts an empty map, as there is no bad name to refuse. The failure comes
    // later, when SQLite rejects the empty column list.
    ASSERT_TRUE(insert.initInsert(str("lists").get(), DBStatement::BindingsByColumn()));
    EXPECT_EQ(insert.text()->utf8(), "INSERT INTO `lists` () VALUES ();");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(adopt(db->execute(insert)));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR: ", 0), 0u);
}

TEST_F(StatementTest, ColumnIndexByName)
{
    db->executeFormat("INSERT INTO lists (title) VALUES ('a');");
    auto rows = adopt(db->prepare(str("SELECT rowid AS rowid, * FROM lists;").get()));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->columnIndex("rowid"), 0);
    EXPECT_EQ(rows->columnIndex("id"), 1);
    EXPECT_EQ(rows->columnIndex("archived"), 2);
    EXPECT_EQ(rows->columnIndex("missing"), -1);
    // The cast picks the overload that takes a String.
    EXPECT_EQ(rows->columnIndex(static_cast<const String*>(nullptr)), -1);

    auto twice = adopt(db->prepare(str("SELECT 1 AS a, 2 AS a, 3 AS \"50% 'q' %@\";").get()));
    ASSERT_TRUE(twice && twice->step());
    // When two columns share a name, the last one wins: `a` is at 0 and 1, and the answer is 1.
    EXPECT_EQ(twice->columnIndex("a"), 1);
    EXPECT_EQ(adopt(twice->columnName(2))->utf8(), "50% 'q' %@");
    EXPECT_EQ(twice->columnIndex("50% 'q' %@"), 2);
    EXPECT_FALSE(adopt(twice->columnName(3)));
}

// Names remembered by address answer as the lookup by text: also past the
// number of names remembered, for equal text in another string, for a
// repeated column name and for names the result lacks.
TEST_F(StatementTest, ModelColumnIndexAnswersAsColumnIndex)
{
    std::string sql = "SELECT 0 AS c0";
    for (int i = 1; i < 40; ++i)
        sql += ", " + std::to_string(i) + " AS c" + std::to_string(i);
    sql += ", 40 AS c3;";
    auto rows = adopt(db->prepare(str(sql.c_str()).get()));
    ASSERT_TRUE(rows && rows->step());
    std::vector<ObjPtr<String>> names;
    for (int i = 0; i < 45; ++i)
        names.push_back(str(("c" + std::to_string(i)).c_str()));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 45; ++i) {
            // c0 to c39 sit at their own index, except that the extra column 40 is also called c3
            // and wins as the later one. c40 to c44 aren't in the result and give -1.
            int expected = i == 3 ? 40 : i < 40 ? i : -1;
            EXPECT_EQ(rows->modelColumnIndex(names[i].get()), expected) << "c" << i << " round " << round;
            // Equal text in a new String each time, so the address differs from that of `names[i]`
            // and can't be what the answer rests on.
            EXPECT_EQ(rows->modelColumnIndex(str(("c" + std::to_string(i)).c_str()).get()), expected);
        }
        EXPECT_EQ(rows->modelColumnIndex(nullptr), -1);
    }
}

TEST_F(StatementTest, StatementWithoutResultColumns)
{
    auto update = adopt(db->prepare(str("UPDATE lists SET title = 'b';").get()));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->columnCount(), 0);
    EXPECT_EQ(update->columnIndex("title"), -1);
    EXPECT_FALSE(update->step());
    EXPECT_TRUE(update->isDone());
}

TEST_F(StatementTest, OutOfRangeAndNullColumnsReadAsNull)
{
    auto row = adopt(db->prepare(str("SELECT NULL, '', 7;").get()));
    ASSERT_TRUE(row && row->step());
    // -1 and 3 lie outside the three columns and 0 holds a real NULL; all three must read alike.
    for (int index : {-1, 0, 3}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(row->isNull(index));
        EXPECT_EQ(row->columnType(index), 5);
        EXPECT_EQ(row->intColumn(index), 0);
        EXPECT_EQ(row->doubleColumn(index), 0.0);
        EXPECT_FALSE(adopt(row->stringColumn(index)));
        EXPECT_TRUE(row->uuidColumn(index).isNull());
    }
    // Empty text is not NULL: it gives a String of length 0.
    auto empty = adopt(row->stringColumn(1));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_EQ(row->intColumn(2), 7);
}

// A row's integers are read again cheaply; each step must show its own row.
TEST_F(StatementTest, IntegerReadsFollowTheSteps)
{
    // 17 columns: the last lies past the first ones, whose integers are kept.
    std::string columns = "n";
    // Column i holds n * (i + 1), so column 16 holds n * 17; in the row with n = 3 that is 51.
    for (int i = 1; i < 17; ++i)
        columns += ", n * " + std::to_string(i + 1);
    auto rows = adopt(db->prepare(
        str(("WITH t(n) AS (VALUES (1), (NULL), (3)) SELECT " + columns + " FROM t;").c_str()).get()));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->longLongColumn(0), 0); // no row yet
    // The 0 stands for the NULL row: NULL times anything is NULL, and NULL reads as integer 0.
    // `isNull` tells it from a stored zero.
    for (int64_t expected : {1, 0, 3}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(rows->step());
        // The second pass repeats the reads on the same row, and must get the same values.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(rows->longLongColumn(0), expected);
            EXPECT_EQ(rows->longLongColumn(1), expected * 2);
            EXPECT_EQ(rows->longLongColumn(16), expected * 17);
            EXPECT_EQ(rows->isNull(0), expected == 0);
        }
    }
    EXPECT_FALSE(rows->step());
    // After the last row the reads fall back to 0 rather than repeating the 3 of that row.
    EXPECT_EQ(rows->longLongColumn(0), 0);
    EXPECT_EQ(rows->longLongColumn(17), 0);
}

TEST_F(StatementTest, BlobReadsAreLengthChecked)
{
    // A UUID needs a blob of exactly 16 bytes. Column 0 is one short, column 1 one too long, and
    // column 3 has the right length but is text; all three read as the null UUID.
    auto row = adopt(db->prepare(
        str("SELECT zeroblob(15), zeroblob(17), x'00112233445566778899AABBCCDDEEFF', 'sixteen chars!!!';").get()));
    ASSERT_TRUE(row && row->step());
    EXPECT_TRUE(row->uuidColumn(0).isNull());
    EXPECT_TRUE(row->uuidColumn(1).isNull());
    EXPECT_FALSE(row->uuidColumn(2).isNull());
    EXPECT_EQ(row->uuidColumn(2).bytes()[15], 0xFF);
    EXPECT_TRUE(row->uuidColumn(3).isNull());

    uint8_t buffer[8];
    // The fill shows how far the copy goes: with a limit of 4, byte 3 becomes 0x33 while byte 4
    // keeps 0xAA instead of the blob's 0x44.
    std::memset(buffer, 0xAA, sizeof buffer);
    size_t length = 0;
    row->dataColumn(2, buffer, 4, &length);
    // The length reported is that of the whole blob, not of the part copied, so a null buffer of
    // size 0 can be used to ask for it.
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(buffer[3], 0x33);
    EXPECT_EQ(buffer[4], 0xAA);
    row->dataColumn(2, nullptr, 0, &length);
    EXPECT_EQ(length, 16u);
}

TEST_F(StatementTest, RegisteredAdapterClasses)
{
    for (const char* name : {"BindableStringAdapter", "BindableUUIDAdapter", "BindableValueAdapter",
                             "BindableObjectIDAdapter", "BindableNullAdapter"}) {
        SCOPED_TRACE(name);
        const FoundationClass* c = classNamed(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->superclass(), classNamed("DBBindable"));
        auto instance = adopt(c->newInstance());
        EXPECT_TRUE(instance);
    }
    ASSERT_TRUE(classNamed("DBBindable"));
    // The base class is registered by name but can't be instantiated, so `newInstance` answers
    // null.
    EXPECT_FALSE(classNamed("DBBindable")->newInstance());
    EXPECT_EQ(adopt((new BindableValueAdapter())->setValue(adopt(new Value(2.5)).get()))->description(), u"2.5");
}
