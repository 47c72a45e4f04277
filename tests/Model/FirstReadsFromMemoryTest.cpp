// Task containers and task graphs made while every task row has its object
// with its stored values read their first rows from those objects and the
// pool's tasks: after random rounds of task changes, each one holds the rows
// (in their order, with their sections) and the vertices (in the order the
// graph hands them out) that the same container holds when it is made
// while an unrelated object is pending, which leaves it to its query. A row
// written behind the objects' back leaves the reads to the queries.

#include "Model/RandomTaskRounds.h"

#include "support/StatementLog.h"

namespace {

using namespace TaskModelTest;

// "n1 n3 | n1 n3 # ...": the vertices as the graph hands them out, then its
// members.
std::string verticesInOrder(GraphContainer* graph)
{
    if (!graph)
        return "none";
    std::string out;
    std::unique_ptr<ZDatabase::VertexIterator> all(graph->vertexIterator());
    while (all->next())
        out += titleOf(all->current()) + " ";
    return out + "| " + members(graph);
}

class FirstReadsFromMemoryTest : public RandomTaskRoundsFixture {
protected:
    // The rows in order, then the sections; "none" for no container.
    static std::string rowsInOrder(Container* c) { return c ? titles(c) + " # " + sections(c) : "none"; }

    // Each container and graph made and read now, and again while an object
    // is pending. Answers how many container reads the second pass ran
    // beyond the first.
    size_t expectMemoryReadsAsQueries(const std::string& when)
    {
        const char* read = "FROM tasks AS t";
        const char* plan = "EXPLAIN QUERY PLAN";
        std::vector<std::string> fromMemory;
        size_t memoryReads = 0;
        {
            QuilloryTest::StatementLog log(db()->connection());
            for (auto& make : rowMakers())
                fromMemory.push_back(rowsInOrder(adopt(make()).get()));
            for (auto& make : graphMakers())
                fromMemory.push_back(verticesInOrder(adopt(make()).get()));
            memoryReads = log.countContaining(read) - log.countContaining(plan);
        }
        ObjPtr<Tag> pending = tag("pending");
        EXPECT_TRUE(db()->hasPendingObjects());
        size_t queryReads = 0;
        {
            QuilloryTest::StatementLog log(db()->connection());
            size_t k = 0;
            for (auto& make : rowMakers()) {
                EXPECT_EQ(rowsInOrder(adopt(make()).get()), fromMemory[k]) << "container " << k << ", " << when;
                ++k;
            }
            for (auto& make : graphMakers()) {
                EXPECT_EQ(verticesInOrder(adopt(make()).get()), fromMemory[k])
                    << "graph " << k - rowMakers().size() << ", " << when;
                ++k;
            }
            queryReads = log.countContaining(read) - log.countContaining(plan);
        }
        db()->deleteObject(pending.get());
        EXPECT_TRUE(commit());
        return queryReads > memoryReads ? queryReads - memoryReads : 0;
    }
};

TEST_P(FirstReadsFromMemoryTest, HoldWhatTheQueriesReadInTheirOrder)
{
    for (int round = 0; round < 40; ++round) {
        for (int i = 1 + int(pick(6)); i > 0; --i)
            changeOne();
        if (pick(4) == 0)
            makeOrDeleteOne();
        ASSERT_TRUE(commit()) << "round " << round;
        if (pick(5) == 0)
            loop.run(double(pick(30)) * 3600 + 2);
        // The all, actual, upcoming, anytime, complete, overdue, delegated and
        // search lists and the complete, actual, upcoming, overdue, today and
        // anytime graphs read no query.
        EXPECT_GE(expectMemoryReadsAsQueries("round " + std::to_string(round)), size_t(14)) << "round " << round;
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstReadsFromMemoryTest, ::testing::Range(1u, 7u));

class RowsBehindTheObjectsTest : public TaskContainerFixture {};

// A task row that no object stands for: the first read sees it.
TEST_F(RowsBehindTheObjectsTest, LeaveTheFirstReadsToTheQueries)
{
    TaskList* home = list("Home", 1);
    task("kept")->setList(home);
    ASSERT_TRUE(commit());
    ASSERT_TRUE(db()->executeSQL(
        str("INSERT INTO tasks (_uuid, _timestamp, title, orderIndex) VALUES (randomblob(16), 0, 'behind', 5)").get()));
    auto all = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
    EXPECT_EQ(titles(all.get()), "behind kept");
    EXPECT_EQ(sections(all.get()), "-: behind | Home: kept");
}

// Ids that fall in one bucket of the graphs' tables, whose order there
// follows the order the vertices came in.
TEST_F(RowsBehindTheObjectsTest, LeaveTheGraphsVerticesInTheQuerysOrder)
{
    ASSERT_TRUE(commit());
    for (int64_t id : {20483, 3, 10243, 7, 30723})
        ASSERT_TRUE(db()->executeSQL(str(("INSERT INTO tasks (id, _uuid, _timestamp, title) VALUES (" +
                                          std::to_string(id) + ", randomblob(16), 0, 't" + std::to_string(id) + "')")
                                             .c_str())
                                         .get()));
    reopen();
    auto inOrder = [&] {
        std::string out;
        auto graph = adopt((new AnytimeGraphContainer())->initWithTaskPool(pool()));
        std::unique_ptr<ZDatabase::VertexIterator> all(graph->vertexIterator());
        while (all->next())
            out += titleOf(all->current()) + " ";
        return out;
    };
    std::string fromMemory = inOrder();
    ObjPtr<Tag> pending = tag("pending");
    EXPECT_EQ(inOrder(), fromMemory);
    EXPECT_EQ(fromMemory.size(), std::string("t20483 t3 t10243 t7 t30723 ").size());
}

} // namespace
