// Object containers over the fixture's lists and tasks: rows read once per
// invalidation in query order, sections and extra columns, and what each
// kind of commit, reset and close does to the rows and the notifications.

#include "Database/Column.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectsContainer.h"
#include "TestGraphContainer.h"
#include "support/DatabaseTestSupport.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using ZFoundation::String;
using GraphTest::PostCounter;
using QuilloryTest::str;

namespace {

// Counts the statements SQLite runs on the connection while it lives.
// Counts the SELECT statements run on a connection; with `containing`, only
// those whose text holds it (a container's query, whole or restricted).
class QueryCounter {
public:
    // SQLite keeps a bare pointer to this object as the trace context, so the counter must stay
    // where it was built until its destructor runs. An empty `containing` is found in any text,
    // which makes the default counter count each SELECT on the connection.
    explicit QueryCounter(sqlite3* connection, std::string containing = {}, std::string orContaining = {})
        : _connection(connection), _containing(std::move(containing)), _orContaining(std::move(orContaining))
    {
        sqlite3_trace_v2(
            _connection, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* sql) {
                auto* counter = static_cast<QueryCounter*>(context);
                std::string text(static_cast<const char*>(sql));
                // An empty second text is tested for first, because find would match it everywhere
                // and turn a filtered counter into one that counts all SELECTs.
                bool named = text.find(counter->_containing) != std::string::npos ||
                             (!counter->_orContaining.empty() && text.find(counter->_orContaining) != std::string::npos);
                // Finding "SELECT" at position 0 means the statement starts with it, so an INSERT
                // or UPDATE holding a SELECT further in is not counted.
                if (text.rfind("SELECT", 0) == 0 && named)
                    ++counter->selects;
                return 0;
            },
            this);
    }
    // Clears whatever trace the connection has, so the connection must still be open here. A
    // counter made later on the same connection has already replaced this one's trace.
    ~QueryCounter() { sqlite3_trace_v2(_connection, 0, nullptr, nullptr); }
    int selects = 0;

private:
    sqlite3* _connection;
    std::string _containing;
    std::string _orContaining;
};

// Three lists of tasks: "a" (two tasks), "b" (one task, done), no list (one task).
struct Data {
    // Builds lists and tasks and stores them in one commit, so the tests start with nothing
    // pending. In the order of tasksByList the rows are free (no list, NULL position), a1 and a2
    // (position 1), b1 (position 2), since SQLite sorts NULL first.
    explicit Data(const std::string& path = ":memory:") : db(DatabaseTest::openFixture(path, "objects.xml"))
    {
        DBObject* a = list("a", 1);
        DBObject* b = list("b", 2);
        task("a1", a);
        task("a2", a);
        task("b1", b)->setBool(str("done").get(), true);
        task("free", nullptr);
        EXPECT_TRUE(db->commit());
    }
    Entity* entity(const char* name) const { return db->model()->entityNamedCString(name); }
    DBObject* list(const char* title, int position)
    {
        DBObject* list = db->createObject(entity("list"));
        list->setObject(str("title").get(), str(title).get());
        list->setInt(str("position").get(), position);
        return list;
    }
    // A null list leaves the relationship unset. The LEFT JOIN of tasksByList still yields such a
    // task, with NULL as its list_position.
    DBObject* task(const char* title, DBObject* list)
    {
        DBObject* task = db->createObject(entity("task"));
        task->setObject(str("title").get(), str(title).get());
        if (list)
            task->setRelatedObject(list, entity("task")->relationshipNamed(str("list").get()));
        return task;
    }
    // Gives null when no stored task has the title, which the sorting test uses to decide whether
    // to create one. The result is a plain pointer that the caller doesn't own.
    DBObject* taskTitled(const char* title)
    {
        auto rows = adopt(db->objectsForQueryFormat(entity("task"), "SELECT rowid AS rowid, * FROM tasks WHERE title = '%s'", title));
        return rows->count() ? rows->objectAtIndexAs<DBObject>(0) : nullptr;
    }
    // Tasks with their list's position as the extra column "list_position",
    // in list order.
    ObjPtr<DBObjectsContainer> tasksByList(DBObjectsContainer* container = nullptr)
    {
        // A container passed in lets a test run the same query through a subclass. Otherwise the
        // new one lives until the end of this statement, by which time `result` holds its own
        // reference.
        ObjPtr<DBObjectsContainer> result(container ? container : adopt(new DBObjectsContainer()).get());
        auto extra = adopt(new ZFoundation::Set());
        extra->addObject(adopt((new Column())->initWithType(str("list_position").get(), Column::Int)).get());
        // The query yields no column of this name. It is declared so that a test can ask for an
        // extra column without a value and get null.
        extra->addObject(adopt((new Column())->initWithType(str("missing").get(), Column::Int)).get());
        result->initWithQuery(str("SELECT t.rowid AS rowid, t.*, l.position AS list_position FROM tasks t "
                                   "LEFT JOIN lists l ON l.rowid = t.list_id ORDER BY l.position, t.title")
                                  .get(),
                              entity("task"), db.get(), extra.get());
        return result;
    }

    ObjPtr<Database> db;
};

// Asking for the count loads the rows when they aren't loaded, so calling this is what makes a
// container run its query in these tests.
std::vector<std::string> titles(DBObjectsContainer* container)
{
    std::vector<std::string> result;
    for (uint64_t i = 0; i < container->count(); ++i)
        result.push_back(static_cast<DBObject*>(container->objectAtIndex(i))->stringForKey(str("title").get())->utf8());
    return result;
}

// Gives each section as {location, length}: {{0, 3}, {3, 1}} means rows 0 to 2 and then row 3.
std::vector<std::pair<uint64_t, uint64_t>> sections(DBObjectsContainer* container)
{
    std::vector<std::pair<uint64_t, uint64_t>> result;
    for (uint64_t i = 0; i < container->sectionsCount(); ++i) {
        auto range = container->rangeForSectionAtIndex(i);
        result.emplace_back(range.location, range.length);
    }
    return result;
}

TEST(DBObjectsContainer, ReadsRowsOnceInQueryOrderWithExtraColumnsAndSections)
{
    Data data;
    QueryCounter queries(data.db->connection());
    auto container = data.tasksByList();
    // Initialising runs no query. The first call that needs rows, inside titles below, does the
    // single read, and the sections are then answered from the same rows.
    EXPECT_FALSE(container->isLoaded());
    EXPECT_EQ(queries.selects, 0);
    EXPECT_EQ(titles(container.get()), (std::vector<std::string>{"free", "a1", "a2", "b1"}));
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 4}}));
    EXPECT_EQ(queries.selects, 1);

    auto position = str("list_position");
    // Row 0 is "free", whose joined position is NULL, and a NULL extra column comes back as a null
    // pointer. Row 3 is b1 in list "b", hence position 2 below.
    EXPECT_EQ(container->auxValue(0, position.get()), nullptr);
    ASSERT_TRUE(container->auxValue(1, position.get()));
    EXPECT_EQ(static_cast<ZFoundation::Value*>(container->auxValue(3, position.get()))->intValue(), 2);
    EXPECT_EQ(container->auxValue(1, str("missing").get()), nullptr);
    ASSERT_TRUE(container->recordAtIndex(3).auxValues);

    // By an extra column: rows without a list share a section.
    container->setSectionKey(position.get());
    // The positions in row order are NULL, 1, 1, 2, so the runs of equal values are one row, two
    // rows and one row.
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 1}, {1, 2}, {3, 1}}));
    // By a column of the entity.
    container->setSectionKey(str("done").get());
    // The done values in row order are unset for the first three rows and true for b1, which gives
    // a run of three and a run of one.
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 3}, {3, 1}}));
    // One read at the start and one after each of the two section key changes: a new key makes the
    // container read its rows again.
    EXPECT_EQ(queries.selects, 3);
}

TEST(DBObjectsContainer, RowsWithTheirObjectsCachedAreReadAsRowIdsAndAnUncachedRowReadsThemWhole)
{
    // Without extra columns the first read asks for the order alone while
    // every row it yields has its object; a row stored behind the cache's
    // back makes it read the whole rows, which gives that row its object.
    Data data;
    auto tasks = data.entity("task");
    const char* query = "SELECT t.rowid AS rowid, t.*, l.position AS list_position FROM tasks t "
                        "LEFT JOIN lists l ON l.rowid = t.list_id ORDER BY list_position, t.title";
    auto container = adopt(new DBObjectsContainer());
    // The null extra columns matter: without them a row needs nothing but its object, so row ids
    // are enough while the objects are cached.
    container->initWithQuery(str(query).get(), tasks, data.db.get(), nullptr);
    auto orderOnly = adopt(container->orderOnlyQuery());
    ASSERT_NE(orderOnly->utf8(), query);
    // One connection holds one trace: each query is told apart by its text.
    QueryCounter lean(data.db->connection(), orderOnly->utf8());
    EXPECT_EQ(titles(container.get()), (std::vector<std::string>{"free", "a1", "a2", "b1"}));
    EXPECT_EQ(lean.selects, 1);
    // Compares pointers: the container hands out the very object the database already has for that
    // row, not a second copy.
    EXPECT_EQ(container->objectAtIndex(1), data.taskTitled("a1"));

    // Goes straight to SQLite, past the Database object, so no object exists for this row and no
    // commit is reported. That is why the container has to be invalidated by hand before it reads
    // again.
    ASSERT_EQ(sqlite3_exec(data.db->connection(), "INSERT INTO tasks (title) VALUES ('a0')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    container->invalidate();
    {
        // Takes over the connection's trace, so `lean` counts nothing from here on. Its text is
        // the full query, which the read for the order alone doesn't contain.
        QueryCounter whole(data.db->connection(), query);
        // "a0" has no list, so it shares the NULL position with "free" and comes before it by
        // title.
        EXPECT_EQ(titles(container.get()), (std::vector<std::string>{"a0", "free", "a1", "a2", "b1"}));
        EXPECT_EQ(whole.selects, 1);
    }
    EXPECT_EQ(container->objectAtIndex(0), data.taskTitled("a0"));
}

// The titles of the rows the statement yields, in its order.
std::vector<std::string> storedOrder(sqlite3* connection, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    // The query is wrapped as a subquery so that the title can be read as column 0 whatever
    // columns the query itself yields. SQLite does the sorting here, which makes the result the
    // reference for the container's own order.
    EXPECT_EQ(sqlite3_prepare_v2(connection, ("SELECT title FROM (" + sql + ")").c_str(), -1, &statement, nullptr),
              SQLITE_OK)
        << sql;
    // Each row needs a title, because a NULL text can't be made into a std::string.
    while (sqlite3_step(statement) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return out;
}

TEST(DBObjectsContainer, RowsSortedByTheReaderStandInTheQuerysOrder)
{
    // Numeric keys are sorted here, as SQLite sorts them: NULL first (last
    // when descending), integers and reals by value, -0.0 equal to 0.0 so
    // that the next key decides. Ties, text keys and a column holding both
    // integers and reals leave the order to the query.
    Data data;
    struct Values {
        const char* title;
        bool hasScore;
        double score;
        bool hasBig;
        int64_t big;
    };
    // The values collide on purpose: a1 and a2 have scores of 0.0 and -0.0, a1 and n3 share the
    // big value 7, and the extremes of both columns are present. A row with a false flag leaves
    // that column unset.
    const std::vector<Values> values = {
        {"a1", true, 0.0, true, 7},
        {"a2", true, -0.0, true, -7},
        {"b1", false, 0, true, INT64_MAX},
        {"free", true, -2.5, false, 0},
        {"n1", true, 1e300, true, INT64_MIN + 1},
        {"n2", true, -1e300, true, 0},
        {"n3", true, 2.5, true, 7},
    };
    ZDatabase::Entity* tasks = data.entity("task");
    for (const Values& v : values) {
        DBObject* task = data.taskTitled(v.title);
        // a1, a2, b1 and free come from the fixture and keep their lists. n1 to n3 are made here
        // without one, so they share a NULL list_position with free.
        if (!task)
            task = data.task(v.title, nullptr);
        if (v.hasScore)
            task->setDouble(str("score").get(), v.score);
        if (v.hasBig)
            task->setLongLong(str("big").get(), v.big);
    }
    ASSERT_TRUE(data.db->commit());

    struct OrderCase {
        const char* order;
        bool sortedHere;
    };
    // With "t.score, t.big DESC" a1 and a2 tie on score and big puts a1 (7) before a2 (-7); taking
    // -0.0 as less than 0.0 would reverse them. With "t.big DESC, t.rowid" a1 and n3 tie at 7 and
    // the older row a1 comes first. Under "t.done, t.score" a1 and a2 tie on each key, so the
    // reader can't settle their order. The other two unsorted cases have a text key.
    const std::vector<OrderCase> cases = {
        {"t.score, t.rowid", true},
        {"t.score DESC, t.rowid", true},
        {"t.score, t.big DESC", true},
        {"list_position, t.big, t.rowid DESC", true},
        {"t.big DESC, t.rowid", true},
        {"t.done, t.score", false},
        {"t.title", false},
        {"t.score, t.title, t.rowid", false},
    };
    const std::string head = "SELECT t.rowid AS rowid, t.*, l.position AS list_position FROM tasks t "
                             "LEFT JOIN lists l ON l.rowid = t.list_id ORDER BY ";
    for (const OrderCase& c : cases) {
        std::string query = head + c.order;
        auto container = adopt(new DBObjectsContainer());
        container->initWithQuery(str(query.c_str()).get(), tasks, data.db.get(), nullptr);
        // Worked out before the counter below exists, because this statement contains ORDER BY too
        // and would otherwise be counted.
        std::vector<std::string> expected = storedOrder(data.db->connection(), query);
        QueryCounter ordered(data.db->connection(), "ORDER BY");
        EXPECT_EQ(titles(container.get()), expected) << c.order;
        // A container that sorts its own rows sends SQLite no ORDER BY at all, so zero such
        // statements is the sign that the reader did the sorting.
        EXPECT_EQ(ordered.selects == 0, c.sortedHere) << c.order;
    }

    // A column holding an integer and a real is left to the query too.
    data.taskTitled("n3")->setDouble(str("big").get(), 7.5);
    ASSERT_TRUE(data.db->commit());
    std::string query = head + "t.big, t.rowid";
    auto container = adopt(new DBObjectsContainer());
    container->initWithQuery(str(query.c_str()).get(), tasks, data.db.get(), nullptr);
    std::vector<std::string> expected = storedOrder(data.db->connection(), query);
    QueryCounter ordered(data.db->connection(), "ORDER BY");
    EXPECT_EQ(titles(container.get()), expected);
    EXPECT_EQ(ordered.selects, 1);
}

TEST(DBObjectsContainer, EmptyContainersHaveOneSectionOnlyWithoutAKey)
{
    Data data;
    auto container = adopt(new DBObjectsContainer());
    // "WHERE 0" matches no row whatever the table holds, so the container is empty without
    // touching the fixture's data.
    container->initWithQuery(str("SELECT rowid AS rowid, * FROM tasks WHERE 0").get(), data.entity("task"),
                             data.db.get(), nullptr);
    EXPECT_FALSE(container->objectCountDidChange());
    // Without a key the rows form one section even when there are none, hence {0, 0}. With a key,
    // sections come from the rows' values, so no rows means no sections.
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
    container->setSectionKey(str("done").get());
    EXPECT_EQ(container->sectionsCount(), 0u);
    // A null query makes initialisation fail, and the caller gets null back instead of the
    // container.
    EXPECT_EQ(container->initWithQuery(nullptr, data.entity("task"), data.db.get(), nullptr), nullptr);
}

TEST(DBObjectsContainer, ReQueriesOnlyAfterCommitsThatConcernIt)
{
    // Queries of the container's own query, whole, restricted to the
    // commit's rows or for the order alone: a changed row not named by the
    // query is read alone; a new row is read alone and the order again as
    // row ids; a commit of another followed entity reads everything.
    struct Case {
        const char* name;
        bool observeLists;
        std::function<void(Data&)> change;
        int queries;
    };
    const Case cases[] = {
        {"a task changes", false, [](Data& d) { d.taskTitled("a1")->setInt(str("big").get(), 5); }, 1},
        {"a task is added", false, [](Data& d) { d.task("new", nullptr); }, 2},
        {"only a list changes", false, [](Data&) {}, 0},
        {"only a list changes, lists observed", true, [](Data&) {}, 1},
    };
    for (const Case& test : cases) {
        Data data;
        auto container = data.tasksByList();
        container->setSectionKey(str("list_position").get());
        if (test.observeLists)
            container->addObservedEntity(data.entity("list"));
        // Asking for the sections loads the rows before the counter below is made, so this first
        // read isn't counted. The three sections are the positions NULL, 1 and 2.
        EXPECT_EQ(container->sectionsCount(), 3u) << test.name;
        auto changes = adopt(new PostCounter());
        auto commits = adopt(new PostCounter());
        // Watches the commit side as opposed to the container's own change. The checks at the end
        // show that a commit posts on one of the two: on `changes` when it concerns the container,
        // on `commits` when it doesn't.
        changes->observe(container->changeNotification());
        commits->observe(container->changeObserving()->changeNotification());
        auto orderOnly = adopt(container->orderOnlyQuery());
        // The filter on the two query texts leaves out the lookups that taskTitled and the list
        // query below run on the same connection.
        QueryCounter queries(data.db->connection(), container->query()->utf8(), orderOnly->utf8());

        test.change(data);
        // Each case changes a list as well, which is why the two list cases have an empty change.
        // In the task cases the list change adds no read, because lists aren't observed there.
        auto lists = adopt(data.db->objectsForQueryFormat(data.entity("list"), "SELECT rowid AS rowid, * FROM lists"));
        lists->objectAtIndexAs<DBObject>(0)->setObject(str("note").get(), str(test.name).get());
        ASSERT_TRUE(data.db->commit()) << test.name;
        // Forces any read the commit left pending, so that the counts below include it.
        container->count();
        EXPECT_EQ(queries.selects, test.queries) << test.name;
        EXPECT_EQ(changes->posts, test.queries ? 1 : 0) << test.name;
        EXPECT_EQ(commits->posts, test.queries ? 0 : 1) << test.name;
        container->changeNotification()->removeObserver(changes.get());
        container->changeObserving()->changeNotification()->removeObserver(commits.get());
    }
}

TEST(DBObjectsContainer, ObserversOfAReportSeeTheFlagsAndTheCommitsConcerns)
{
    Data data;
    auto container = data.tasksByList();
    DBObject* a1 = data.taskTitled("a1");
    DBObject* a2 = data.taskTitled("a2");
    // The rows must be loaded before the changes, so that the commit has old rows to compare with
    // and the flags mean something.
    container->count();
    a1->setInt(str("big").get(), 1);
    a2->setInt(str("big").get(), 1);
    // a2 is changed and then deleted within the same commit, to show that the deletion is what
    // gets reported for it.
    data.db->deleteObject(a2);
    DBObject* added = data.task("added", nullptr);

    std::vector<int> seen;
    auto changes = adopt(new PostCounter());
    changes->onPost = [&] {
        // The flags can be read while the report runs, so they are copied here and compared
        // afterwards. The expected values show concernsObject giving 1 for the changed a1, 2 for
        // the deleted a2 and 0 for the added task.
        seen = {container->objectCountDidChange(), container->objectContentDidChange(),
                container->objectOrderDidChange(), container->sectioningDidChange(),
                container->concernsObject(a1), container->concernsObject(a2), container->concernsObject(added),
                container->changeObserving()->concernsObject(a1)};
        // Four rows again: one of the fixture's four is gone and one has come.
        EXPECT_EQ(container->count(), 4u); // reads again inside the report
    };
    changes->observe(container->changeNotification());
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(changes->posts, 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 2, 0, 1}));
    // The flags and the commit's concerns last as long as the report. Once commit returns they are
    // cleared, so an observer has to read them inside its callback.
    EXPECT_FALSE(container->objectCountDidChange());
    EXPECT_EQ(container->concernsObject(a1), 0);
    container->changeNotification()->removeObserver(changes.get());
}

// Finds only changed values: keeps its rows, resections when told.
class ContentOnlyContainer : public DBObjectsContainer {
public:
    bool resection = false;
    // The base reload runs first and sets flags of its own. They are then wiped and replaced, so
    // the container is told that values changed but neither count nor order did. `resection` has
    // to be set before the commit that triggers the reload.
    void reload() override
    {
        DBObjectsContainer::reload();
        clearChangeFlags();
        setObjectContentChanged(true);
        setSectioningChanged(resection);
    }
};

TEST(DBObjectsContainer, AContentOnlyReloadKeepsTheRows)
{
    Data data;
    auto container = data.tasksByList(adopt(new ContentOnlyContainer()).get());
    auto* contentOnly = static_cast<ContentOnlyContainer*>(container.get());
    container->setSectionKey(str("done").get());
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 3}, {3, 1}}));
    std::vector<bool> flags;
    auto changes = adopt(new PostCounter());
    changes->onPost = [&] { flags = {container->objectContentDidChange(), container->objectCountDidChange()}; };
    changes->observe(container->changeNotification());
    QueryCounter queries(data.db->connection());

    data.taskTitled("a1")->setBool(str("done").get(), true);
    contentOnly->resection = true;
    ASSERT_TRUE(data.db->commit());
    // The lookup of a1 and the commit may run SELECTs of their own. Counting starts again here, so
    // the zero at the end covers just the reads of rows and sections below.
    queries.selects = 0;
    EXPECT_EQ(changes->posts, 1);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_TRUE(container->isLoaded());
    // Same rows in the old order, sections from the rows' new values.
    EXPECT_EQ(titles(container.get()), (std::vector<std::string>{"free", "a1", "a2", "b1"}));
    // The done values in row order are now unset, true, unset, true. Sections are runs of
    // neighbouring equal values, so the two true rows, no longer side by side, make separate
    // sections and there are four.
    EXPECT_EQ(sections(container.get()), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(queries.selects, 0);
    container->changeNotification()->removeObserver(changes.get());
}

TEST(DBObjectsContainer, SettingTheQueryInvalidatesUnlessItIsTheSameString)
{
    Data data;
    auto container = data.tasksByList();
    auto changes = adopt(new PostCounter());
    changes->observe(container->changeNotification());
    container->count();
    // The same string object leaves the rows loaded. The copy below has equal text but is another
    // object, and it does invalidate, so identity decides and not the text.
    container->setQuery(container->query());
    EXPECT_TRUE(container->isLoaded());
    container->setQuery(adopt(container->query()->copy()).get());
    EXPECT_FALSE(container->isLoaded());
    container->setSectionKey(str("done").get());
    container->setSectionKey(container->sectionKey());
    // Four setter calls are made and three posts arrive, so not every call reports a change.
    EXPECT_EQ(changes->posts, 3);
    container->changeNotification()->removeObserver(changes.get());
}

TEST(DBObjectsContainer, DeletedRowsAreOutOfScope)
{
    Data data;
    auto container = data.tasksByList();
    // Asking for a record doesn't load the rows. Before the first load even a valid index gives a
    // record without an object, which is why count is called before the second try.
    auto record = container->recordAtIndex(0);
    EXPECT_FALSE(record.object);
    container->count();
    record = container->recordAtIndex(1);
    EXPECT_FALSE(container->isRecordOutOfScope(record));
    data.db->deleteObject(static_cast<DBObject*>(record.object.get()));
    // The record is out of scope as soon as the object is deleted, with no commit in between.
    EXPECT_TRUE(container->isRecordOutOfScope(record));
}

TEST(DBObjectsContainer, AResetReadsTheEmptiedDatabase)
{
    // Declared before the data, so it is destroyed after it and the folder outlives the database
    // that has a file in it.
    DatabaseTest::TempFolder folder;
    Data data(folder.file("tasks.sqlite"));
    auto container = data.tasksByList();
    EXPECT_EQ(container->count(), 4u);
    auto changes = adopt(new PostCounter());
    std::vector<bool> flags;
    changes->onPost = [&] { flags = {container->objectCountDidChange(), container->objectContentDidChange()}; };
    changes->observe(container->changeNotification());
    // The reset is reported once, with both count and content changed, and the container then
    // reads zero rows.
    ASSERT_TRUE(data.db->deleteAllData());
    EXPECT_EQ(changes->posts, 1);
    EXPECT_EQ(flags, (std::vector<bool>{true, true}));
    EXPECT_EQ(container->count(), 0u);
    DBObject* list = data.list("c", 3);
    // New rows are stored through the same Data object, and the old container picks them up, extra
    // column included: its query and columns survive the reset.
    data.task("c1", list);
    ASSERT_TRUE(data.db->commit());
    EXPECT_EQ(titles(container.get()), (std::vector<std::string>{"c1"}));
    EXPECT_EQ(static_cast<ZFoundation::Value*>(container->auxValue(0, str("list_position").get()))->intValue(), 3);
    container->changeNotification()->removeObserver(changes.get());
}

TEST(DBObjectsContainer, AfterTheDatabaseClosesItKeepsWhatItHasAndLoadsNothing)
{
    // Held by a pointer so that the database can go away while the container lives on.
    auto data = std::make_unique<Data>();
    auto container = data->tasksByList();
    EXPECT_EQ(container->count(), 4u);
    data.reset();
    EXPECT_EQ(container->database(), nullptr);
    EXPECT_EQ(container->count(), 4u);
    // Until this call the four loaded rows are still answered from memory. Invalidating drops
    // them, and with no database left to read from the count becomes 0.
    container->invalidate();
    EXPECT_EQ(container->count(), 0u);
}

} // namespace
