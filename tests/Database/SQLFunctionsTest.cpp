// The database's SQL functions, called through SQL on an open database.
// Times are pinned with the test clock; ctest runs with TZ=Europe/Berlin.

#include "Database/RowObject.h"
#include "Foundation/DateUtilities.h"
#include "support/DatabaseTestSupport.h"
#include "support/ListContainer.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::dump;
using DatabaseTest::str;

namespace {

// 2019-01-02 14:03:05.25 in Berlin (a Wednesday), seconds since 2001-01-01 UTC.
constexpr double kWednesdayAfternoon = 568126985.25;
constexpr int kWednesdayDay = 6575;

// A row object as the SQL function sees it.
class Row : public Object, public IRowObject {
public:
    explicit Row(int64_t rowid) : _rowid(rowid) {}
    const FoundationClass* getClass() const override
    {
        static AbstractClass cls("SQLFunctionsTestRow", nullptr);
        return &cls;
    }
    int64_t rowid() const override { return _rowid; }

private:
    int64_t _rowid;
};

// Column 0 of the first row as text ("NULL" for NULL), or the error the
// step failed with, prefixed by "error: ".
std::string scalar(Database* db, const std::string& sql)
{
    auto result = adopt(db->prepare(str(sql.c_str()).get()));
    if (!result)
        return "error: " + std::string(sqlite3_errmsg(db->connection()));
    if (!result->step()) {
        if (result->isDone())
            return "no row";
        return "error: " + std::string(sqlite3_errmsg(db->connection()));
    }
    auto text = adopt(result->stringColumn(0));
    return text ? text->utf8() : "NULL";
}

class SQLFunctions : public testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseTest::openFixture(folder.file("data.sqlite"));
        ASSERT_TRUE(db->isOpen());
    }
    void TearDown() override { DateUtilities::setClockForTesting(nullptr); }

    static void pinClock(double time)
    {
        DateUtilities::setClockForTesting([time] { return time; });
    }

    DatabaseTest::TempFolder folder;
    ObjPtr<Database> db;
};

} // namespace

TEST_F(SQLFunctions, ClockAndCalendarFollowTheLocalDay)
{
    pinClock(kWednesdayAfternoon);
    struct Case {
        const char* expression;
        std::string expected;
    } cases[] = {
        {"__now()", "568126985.25"},
        {"__currentDay()", std::to_string(kWednesdayDay)},
        {"__currentWeekday()", "3"},
        // 14:03:05 local is the 50,586th second of the day.
        {"__currentTimeOffset()", "50586.0"},
        // Local midnight is 23:00 UTC the day before in winter.
        {"__startOfTheDay(__currentDay())", "568076400.0"},
        {"__startOfTheDay(__currentDay() + 1)", "568162800.0"},
        // 31 March 2019 lasts 23 hours in Berlin, 27 October 25.
        {"__startOfTheDay(6664) - __startOfTheDay(6663)", "82800.0"},
        {"__startOfTheDay(6874) - __startOfTheDay(6873)", "90000.0"},
        {"__startOfTheDay(0)", "-3600.0"},
        {"__matchWeekdays(__currentWeekday(), 4)", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(db.get(), std::string("SELECT ") + c.expression + ";"), c.expected) << c.expression;

    // The functions read the clock at every call.
    pinClock(kWednesdayAfternoon + 86400);
    EXPECT_EQ(scalar(db.get(), "SELECT __currentWeekday();"), "4");
    EXPECT_EQ(scalar(db.get(), "SELECT __currentDay();"), std::to_string(kWednesdayDay + 1));
}

TEST_F(SQLFunctions, WeekdayMasks)
{
    struct Case {
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"1, 1", "1"},
        {"7, 64", "1"},
        {"2, 1", "0"},
        {"3, 4", "1"},
        {"7, 63", "0"},
        {"1, 127", "1"},
        // The mask is read as 32 unsigned bits.
        {"1, -1", "1"},
        {"32, -2147483648", "1"},
        {"31, -2147483648", "0"},
        {"33, -1", "0"},
        {"'5', 16", "1"},
        {"0, 127", "error: Wrong weekday"},
        {"-1, 127", "error: Wrong weekday"},
        {"NULL, 127", "error: Wrong weekday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(db.get(), std::string("SELECT __matchWeekdays(") + c.arguments + ");"), c.expected)
            << c.arguments;
}

TEST_F(SQLFunctions, AnErrorEndsTheStatementWithoutARow)
{
    db->executeFormat("INSERT INTO lists (id) VALUES (1), (2), (3);");
    auto result = adopt(db->prepare(str("SELECT id FROM lists WHERE __matchWeekdays(2 - id, 1) = 0 ORDER BY id;").get()));
    ASSERT_TRUE(result);
    // id 1 passes (weekday 1), id 2 asks for weekday 0.
    EXPECT_FALSE(result->step());
    EXPECT_EQ(result->lastResultCode(), SQLITE_ERROR);
    EXPECT_STREQ(sqlite3_errmsg(db->connection()), "Wrong weekday");
}

TEST_F(SQLFunctions, OnlyFunctionsOfTheirArgumentsAloneAreDeterministic)
{
    // SQLite refuses functions not registered as deterministic in index expressions.
    struct Case {
        const char* expression;
        bool allowed;
    } cases[] = {
        {"__matchWeekdays(position, 1)", true},
        {"__now() + position", false},
        {"__currentDay() + position", false},
        {"__currentTimeOffset() + position", false},
        {"__currentWeekday() + position", false},
        {"__startOfTheDay(position)", false},
        {"__containsObjectWithUIDInRegisteredContainerForKey(id, 'k')", false},
    };
    int n = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        bool made = db->executeFormat("CREATE INDEX expression_%d ON lists(%s);", n++, c.expression);
        EXPECT_EQ(made, c.allowed) << c.expression;
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

TEST_F(SQLFunctions, RegisteredContainerMembership)
{
    db->executeFormat("INSERT INTO lists (id) VALUES (1), (2), (3), (4), (5);");
    auto container = adopt(new QuilloryTest::ListContainer());
    auto two = adopt(new Row(2));
    auto four = adopt(new Row(4));
    auto unsaved = adopt(new Row(-1));
    auto notARow = str("4");
    container->setObjects({two.get(), notARow.get(), four.get(), unsaved.get()});
    auto key = str("shown");
    db->registerContainer(key.get(), container.get());
    EXPECT_EQ(db->containerForKey(str("shown").get()), container.get());
    EXPECT_EQ(db->containerForKey(str("other").get()), nullptr);

    const char* query =
        "SELECT group_concat(id) FROM (SELECT id FROM lists "
        "WHERE __containsObjectWithUIDInRegisteredContainerForKey(id, '%s')=%d ORDER BY id);";
    auto run = [&](const char* k, int membership) {
        char sql[512];
        std::snprintf(sql, sizeof sql, query, k, membership);
        return scalar(db.get(), sql);
    };
    EXPECT_EQ(run("shown", 0), "1,3,5");
    EXPECT_EQ(run("shown", 1), "2,4");
    EXPECT_EQ(scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(-1, 'shown');"), "1");
    EXPECT_EQ(scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(NULL, 'shown');"), "0");

    // The registry keeps its own copy of the key.
    key->appendCString("-changed");
    EXPECT_EQ(run("shown", 1), "2,4");

    // The container is read at every row: a change shows in the next query.
    container->setObjects({two.get()});
    EXPECT_EQ(run("shown", 1), "2");

    // An equal key replaces the container.
    auto replacement = adopt(new QuilloryTest::ListContainer());
    replacement->setObjects({four.get()});
    db->registerContainer(str("shown").get(), replacement.get());
    EXPECT_EQ(run("shown", 1), "4");
    EXPECT_EQ(container->retainCount(), 1);

    db->unregisterContainer(str("shown").get());
    EXPECT_EQ(db->containerForKey(str("shown").get()), nullptr);
    EXPECT_EQ(replacement->retainCount(), 1);
    EXPECT_EQ(run("shown", 1), "error: Container 'shown' not found");
}

TEST_F(SQLFunctions, ContainerLookupFailures)
{
    EXPECT_EQ(scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(1, 'nowhere');"),
              "error: Container 'nowhere' not found");
    EXPECT_EQ(scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(1, NULL);"),
              "error: Container key is NULL");

    // A long key is cut so that the message fits in 255 bytes, never inside a character.
    // After "Container 'x" a two-byte character would straddle the limit.
    std::string key = "x";
    for (int i = 0; i < 200; ++i)
        key += "\xC3\xA9"; // é
    std::string message =
        scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(1, '" + key + "');");
    ASSERT_EQ(message.rfind("error: Container 'x\xC3\xA9", 0), 0u) << message;
    std::string text = message.substr(7);
    EXPECT_EQ(text.size(), 254u);
    EXPECT_EQ((text.size() - std::string("Container 'x").size()) % 2, 0u) << "a character was split";
}

TEST_F(SQLFunctions, ContainsComparesByTheFrenchCollation)
{
    db->executeSQL(str("CREATE TABLE pairs (pattern TEXT, text TEXT, expected INTEGER);").get());
    struct Case {
        const char* pattern;
        const char* text;
        int expected;
    } cases[] = {
        {"abc", "xxabcxx", 1},
        {"abd", "xxabcxx", 0},
        // A plain lower-case letter in the pattern matches any case and accent.
        {"ete", "Été", 1},
        {"ete", "ETE", 1},
        {"cafe", "au CAFÉ", 1},
        // Accents and capitals in the pattern must be in the text.
        {"été", "ete", 0},
        {"été", "ÉTÉ", 1},
        {"ETE", "été", 0},
        {"E", "e", 0},
        {"", "abc", 0},
        {"abc", "", 0},
        {nullptr, "abc", 0},
        {"abc", nullptr, 0},
    };
    for (const Case& c : cases) {
        auto quoted = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
        std::string insert = "INSERT INTO pairs VALUES (" + quoted(c.pattern) + ", " + quoted(c.text) + ", " +
                             std::to_string(c.expected) + ");";
        ASSERT_TRUE(db->executeSQL(str(insert.c_str()).get()));
    }
    // One pattern per row: each row's result follows its own pattern.
    EXPECT_EQ(dump(db.get(), "SELECT pattern, text FROM pairs WHERE contains(pattern, text) != expected;"), "");

    // One pattern for the whole statement: its searcher serves every row.
    EXPECT_EQ(dump(db.get(), "SELECT text FROM pairs WHERE contains('ete', text) ORDER BY rowid;"), "Été\nETE\nete\nÉTÉ\nété\n");
    EXPECT_EQ(dump(db.get(), "SELECT text FROM pairs WHERE contains('été', text) ORDER BY rowid;"), "Été\nÉTÉ\nété\n");
}

TEST_F(SQLFunctions, FunctionsComeBackAfterDeleteAllData)
{
    ASSERT_TRUE(db->deleteAllData());
    EXPECT_EQ(scalar(db.get(), "SELECT __matchWeekdays(1, 1), contains('a', 'A');"), "1");
    EXPECT_EQ(scalar(db.get(), "SELECT __containsObjectWithUIDInRegisteredContainerForKey(1, 'k');"),
              "error: Container 'k' not found");
}

TEST_F(SQLFunctions, PrintOnlyInDebugBuilds)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string result = scalar(db.get(), "SELECT __print('x');");
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
#ifndef NDEBUG
    EXPECT_EQ(result, "0");
    EXPECT_EQ(out, "SQLite:> x\n");
#else
    EXPECT_EQ(result, "error: no such function: __print");
    EXPECT_EQ(out.find("SQLite:>"), std::string::npos);
#endif
}
