// The task pool's layers and groups, kept by each change and recomputed in
// full, over a real task database.

#include "CRDT/SyncTestSupport.h"

#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"
#include "support/StatementLog.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using SyncTest::str;
using ZDatabase::Edge;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class TaskPoolTest : public SyncTest::SyncedDatabaseTest {
protected:
    void SetUp() override
    {
        SyncedDatabaseTest::SetUp();
        pool = adopt(new TaskPool());
        ASSERT_NE(pool->initWithDatabase(db.get()), nullptr);
    }
    void TearDown() override { pool.reset(); }

    // Tasks named by letters, committed.
    void tasks(const std::string& names)
    {
        for (char name : names) {
            Task* task = pool->createTask();
            ASSERT_NE(task, nullptr);
            task->setTitle(str(std::string(1, name).c_str()).get());
            byName[name] = task;
        }
        ASSERT_TRUE(db->commit());
    }
    Edge* link(char source, char target)
    {
        auto edge = adopt(pool->createEdge(&Edge::ownClass(), byName.at(source), byName.at(target)));
        pool->addEdge(edge.get());
        return edge.get();
    }
    void unlink(char source, char target)
    {
        Edge* found = nullptr;
        std::unique_ptr<ZDatabase::EdgeIterator> edges(pool->edgeIterator());
        while (edges->next())
            if (edges->current()->source() == byName.at(source) && edges->current()->target() == byName.at(target))
                found = edges->current();
        ASSERT_NE(found, nullptr);
        db->deleteObject(found->row());
    }
    // "A1 B2 C-1": each task's orderIndex, in name order.
    std::string layers()
    {
        std::string out;
        for (auto& [name, task] : byName)
            out += std::string(out.empty() ? "" : " ") + name + std::to_string(task->orderIndex());
        return out;
    }
    int group(char name) { return byName.at(name)->intForKey(TaskModelKeys::groupIndex()); }
    // Tasks sharing a group number are written together: "AB|C|-" lists the
    // groups by first member, then "-" for each task without links.
    std::string groups()
    {
        std::map<int, std::string> members;
        std::string unlinked;
        for (auto& [name, task] : byName) {
            int g = group(name);
            if (g == -1)
                unlinked += name;
            else
                members[g] += name;
        }
        std::vector<std::string> parts;
        for (auto& [g, names] : members)
            parts.push_back(names);
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (auto& p : parts)
            out += p + "|";
        return out + "-" + unlinked;
    }
    std::string stored(const char* column)
    {
        return sql(std::string("SELECT group_concat(title || '=' || ") + column +
                   ", ' ') FROM (SELECT * FROM tasks ORDER BY title)");
    }

    ObjPtr<TaskPool> pool;
    std::map<char, Task*> byName;
};

TEST_F(TaskPoolTest, ANewTaskStartsOnTopWithoutAGroup)
{
    tasks("A");
    EXPECT_EQ(layers(), "A1");
    EXPECT_EQ(group('A'), -1);
    EXPECT_EQ(stored("orderIndex"), "A=1\n");
    EXPECT_EQ(stored("groupIndex"), "A=-1\n");
}

TEST_F(TaskPoolTest, AChainThenCuttingItsFirstLink)
{
    tasks("ABC");
    link('A', 'B');
    link('B', 'C');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3");
    EXPECT_EQ(groups(), "ABC|-");
    int before = group('A');

    unlink('A', 'B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B1 C2");
    EXPECT_EQ(groups(), "BC|-A");
    EXPECT_GT(group('B'), before) << "a split gives a fresh number";
    // The renumbering was stored by the same commit.
    EXPECT_EQ(stored("orderIndex"), "A=1 B=1 C=2\n");
}

TEST_F(TaskPoolTest, InsertingALinkPushesEverythingBelowTheTarget)
{
    tasks("ABCDE");
    link('A', 'B');
    link('B', 'C'); // C at 3
    link('D', 'E'); // E at 2
    ASSERT_TRUE(db->commit());
    ASSERT_EQ(layers(), "A1 B2 C3 D1 E2");
    link('C', 'D'); // D lands below C, E with it
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D4 E5");
    EXPECT_EQ(groups(), "ABCDE|-");
    // A link whose target already lies below its source moves nothing.
    link('A', 'E');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D4 E5");
}

// D sits below T and Q, each at the end of a chain of three. Cutting one
// chain lifts its end to the top; D stays below the other end, which still
// enables it. Cutting the second lets D rise under both.
TEST_F(TaskPoolTest, ATaskLiftedWithOneEnablerStaysBelowTheOthers)
{
    tasks("ABCTXYZQD");
    for (const char* pair : {"AB", "BC", "CT", "XY", "YZ", "ZQ", "TD", "QD"})
        link(pair[0], pair[1]);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D5 Q4 T4 X1 Y2 Z3");
    unlink('Z', 'Q');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D5 Q1 T4 X1 Y2 Z3");
    unlink('C', 'T');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D2 Q1 T1 X1 Y2 Z3");
    EXPECT_EQ(stored("orderIndex"), "A=1 B=2 C=3 D=2 Q=1 T=1 X=1 Y=2 Z=3\n");
}

// Random links and cuts, a few per commit, some closing cycles, now and then
// a task deleted or added. After every commit a task on a cycle has -1, every
// other link's target lies below its source, and no task lies above the
// lowest layer its enablers allow (the full recomputation's layer, worked
// out here independently). Whenever the graph has no cycle the pool's own
// full recomputation gives exactly those layers.
TEST_F(TaskPoolTest, RandomLinksAndCutsKeepEveryTargetBelowItsEnablers)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (auto& [name, task] : byName)
            db->deleteObject(task->row());
        byName.clear();
        ASSERT_TRUE(db->commit());
        tasks("ABCDEFGHIJKL");
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        char nextName = 'M';
        for (int round = 0; round < 120; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            std::vector<char> names;
            for (auto& [name, task] : byName)
                names.push_back(name);
            // Mostly links that follow the names' order; now and then one
            // against it, which may close a cycle.
            for (size_t step = 0, steps = 1 + pick(3); step < steps; ++step) {
                std::vector<Edge*> existing;
                std::unique_ptr<ZDatabase::EdgeIterator> all(pool->edgeIterator());
                while (all->next())
                    existing.push_back(all->current());
                if (!existing.empty() && (pick(2) == 0 || existing.size() > 16)) {
                    db->deleteObject(existing[pick(existing.size())]->row());
                    continue;
                }
                char s = names[pick(names.size())], t = names[pick(names.size())];
                if (s == t)
                    continue;
                if ((s > t) != (pick(8) == 0))
                    std::swap(s, t);
                if (!pool->edgeWithForeignID(ZFoundation::ForeignID(byName.at(s)->identifier(), byName.at(t)->identifier())))
                    link(s, t);
            }
            if (pick(20) == 0 && byName.size() > 4) {
                char gone = names[pick(names.size())];
                db->deleteObject(byName.at(gone)->row());
                byName.erase(gone);
            }
            if (pick(20) == 0 && nextName <= 'Z')
                tasks(std::string(1, nextName++));
            ASSERT_TRUE(db->commit());

            // The tasks on cycles, from the links themselves.
            std::map<Task*, std::vector<Task*>> enablers;
            std::unique_ptr<ZDatabase::EdgeIterator> edges(pool->edgeIterator());
            while (edges->next())
                enablers[static_cast<Task*>(edges->current()->target())].push_back(
                    static_cast<Task*>(edges->current()->source()));
            auto reaches = [&](Task* from, Task* to) {
                std::set<Task*> seen;
                std::vector<Task*> pending{to};
                while (!pending.empty()) {
                    Task* current = pending.back();
                    pending.pop_back();
                    for (Task* enabler : enablers[current])
                        if (enabler == from)
                            return true;
                        else if (seen.insert(enabler).second)
                            pending.push_back(enabler);
                }
                return false;
            };
            std::set<Task*> onCycle;
            for (auto& [name, task] : byName)
                if (reaches(task, task))
                    onCycle.insert(task);
            // The lowest layer the links allow, ignoring links of cycles.
            std::map<Task*, int> lowest;
            std::function<int(Task*)> depth = [&](Task* task) {
                auto known = lowest.find(task);
                if (known != lowest.end())
                    return known->second;
                int layer = 1;
                for (Task* enabler : enablers[task])
                    if (!onCycle.count(enabler))
                        layer = std::max(layer, depth(enabler) + 1);
                return lowest[task] = layer;
            };
            for (auto& [name, task] : byName) {
                if (onCycle.count(task)) {
                    ASSERT_EQ(task->orderIndex(), -1) << name;
                    continue;
                }
                ASSERT_GE(task->orderIndex(), depth(task)) << name << " in " << layers();
                for (Task* enabler : enablers[task])
                    if (!onCycle.count(enabler))
                        ASSERT_GT(task->orderIndex(), enabler->orderIndex())
                            << name << " below " << enabler->title()->utf8() << " in " << layers();
            }
            ASSERT_EQ(pool->tasksOnCycles() ? pool->tasksOnCycles()->count() : 0u, onCycle.size());
            if (onCycle.empty() && pick(8) == 0) {
                pool->reorderTasks();
                for (auto& [name, task] : byName)
                    ASSERT_EQ(task->orderIndex(), depth(task)) << name << " after the full recomputation";
            }
        }
        std::string inMemory;
        for (auto& [name, task] : byName)
            inMemory += std::string(inMemory.empty() ? "" : " ") + name + "=" + std::to_string(task->orderIndex());
        EXPECT_EQ(stored("orderIndex"), inMemory + "\n") << "the stored layers are the pool's";
    }
}

TEST_F(TaskPoolTest, ClosingAndOpeningACycle)
{
    tasks("ABCD");
    link('A', 'B');
    link('B', 'C');
    link('C', 'D');
    ASSERT_TRUE(db->commit());
    link('C', 'B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B-1 C-1 D1") << "the cycle leaves the layering, D comes free";
    ASSERT_NE(pool->tasksOnCycles(), nullptr);
    EXPECT_EQ(pool->tasksOnCycles()->count(), 2u);

    unlink('C', 'B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 B2 C3 D4");
    EXPECT_EQ(pool->tasksOnCycles()->count(), 0u);
}

TEST_F(TaskPoolTest, GroupNumbersNeverCollideBeforeACommit)
{
    tasks("ABCD");
    link('A', 'B');
    link('C', 'D');
    EXPECT_NE(group('A'), group('C'));
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(groups(), "AB|CD|-");
    // Joining the two groups gives one fresh number.
    int highest = std::max(group('A'), group('C'));
    link('B', 'C');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(groups(), "ABCD|-");
    EXPECT_GT(group('A'), highest);
}

// The joined group's rows are written by the link's commit, one update of
// the one statement per row, without the tasks becoming modified; a task
// made in the same batch takes its number with its insert.
TEST_F(TaskPoolTest, AJoinedGroupIsWrittenRowByRowThroughOneStatement)
{
    tasks("ABCDEF");
    link('A', 'B');
    link('B', 'C');
    link('D', 'E');
    ASSERT_TRUE(db->commit());
    Task* fresh = pool->createTask();
    fresh->setTitle(str("G").get());
    byName['G'] = fresh;
    link('C', 'D');
    link('E', 'G');
    for (char name : std::string("ABCDE"))
        EXPECT_EQ(byName.at(name)->row()->state(), ZDatabase::DBObject::Clean) << name;
    EXPECT_EQ(groups(), "ABCDEG|-F");
    QuilloryTest::StatementLog log(db->connection());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(log.countContaining("SET `groupIndex` = ? WHERE rowid = ?"), 5u);
    int number = group('A');
    EXPECT_EQ(stored("groupIndex"), "A=" + std::to_string(number) + " B=" + std::to_string(number) + " C=" +
                                        std::to_string(number) + " D=" + std::to_string(number) + " E=" +
                                        std::to_string(number) + " F=-1 G=" + std::to_string(number) + "\n");
    EXPECT_EQ(stored("orderIndex"), "A=1 B=2 C=3 D=4 E=5 F=1 G=6\n");
}

TEST_F(TaskPoolTest, RemovingTheOnlyLinkLeavesBothUngrouped)
{
    tasks("AB");
    link('A', 'B');
    ASSERT_TRUE(db->commit());
    unlink('A', 'B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(groups(), "-AB");
    EXPECT_EQ(layers(), "A1 B1");
}

TEST_F(TaskPoolTest, DeletingATaskMovesItsDependentsUpAndNeverWritesItsRow)
{
    tasks("ABC");
    link('A', 'B');
    link('B', 'C');
    ASSERT_TRUE(db->commit());
    Task* b = byName.at('B');
    db->deleteObject(b->row());
    byName.erase('B');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(layers(), "A1 C1");
    EXPECT_EQ(groups(), "-AC");
    EXPECT_EQ(sql("SELECT count(*) FROM tasks WHERE title='B'"), "0\n");
}

// Deleting D takes the link C>D with it before the link's own delete runs;
// the new link A>B is then given the freed row id, and must stay.
TEST_F(TaskPoolTest, ALinkGivenTheIdOfALinkDeletedWithItsTaskStays)
{
    tasks("ABCD");
    link('C', 'D');
    ASSERT_TRUE(db->commit());
    ObjPtr<Edge> made(link('A', 'B'));
    unlink('C', 'D');
    db->deleteObject(byName.at('D')->row());
    byName.erase('D');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(made->row()->state(), ZDatabase::DBObject::Clean);
    EXPECT_TRUE(pool->hasIncomingEdges(byName.at('B')));
    EXPECT_EQ(pool->edgeCount(), 1u);
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "1\n");
    EXPECT_EQ(groups(), "AB|-C");
}

TEST_F(TaskPoolTest, ALinkMadeAndItsTaskDeletedInOneCommitGoesWithTheTask)
{
    tasks("ABC");
    ASSERT_TRUE(db->commit());
    ObjPtr<Edge> made(link('A', 'B'));
    ObjPtr<Edge> kept(link('B', 'C'));
    db->deleteObject(byName.at('A')->row());
    byName.erase('A');
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(made->row()->state(), ZDatabase::DBObject::Deleted);
    EXPECT_EQ(kept->row()->state(), ZDatabase::DBObject::Clean);
    EXPECT_FALSE(pool->hasIncomingEdges(byName.at('B')));
    EXPECT_EQ(pool->edgeCount(), 1u);
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "1\n");
    EXPECT_FALSE(db->hasPendingObjects());
}

TEST_F(TaskPoolTest, FullRecomputationsNumberFromOne)
{
    tasks("ABCDE");
    link('A', 'B');
    link('C', 'D');
    link('D', 'C'); // a cycle: reorder leaves C and D alone
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(run("UPDATE tasks SET orderIndex=7, groupIndex=9 WHERE title IN ('A','B','E')"));
    db->dropAllCaches();
    pool->reorderTasks();
    pool->regroupTasks();
    EXPECT_EQ(stored("orderIndex"), "A=1 B=2 C=-1 D=-1 E=1\n");
    EXPECT_EQ(sql("SELECT count(DISTINCT groupIndex) FROM tasks WHERE title IN ('A','B','C','D')"), "2\n");
    EXPECT_EQ(sql("SELECT max(groupIndex) FROM tasks"), "2\n");
    EXPECT_EQ(stored("groupIndex").substr(stored("groupIndex").find("E=")), "E=-1\n");
}

TEST_F(TaskPoolTest, AGraphMLImportFilesItsTasksIntoANewListAndRenumbersOnce)
{
    tasks("X");
    byName.clear();
    std::string path = folder.file("Plan.graphml");
    SyncTest::writeFile(path, R"(<?xml version="1.0"?><graphml><graph>
        <node id="a"><data key="title">a</data></node>
        <node id="b"><data key="title">b</data></node>
        <node id="c"><data key="title">c</data></node>
        <edge source="a" target="b"/><edge source="b" target="c"/></graph></graphml>)");
    ASSERT_TRUE(pool->importGraphML(str(path.c_str()).get()));
    EXPECT_EQ(sql("SELECT title FROM lists"), "Plan\n");
    EXPECT_EQ(sql("SELECT t.title FROM tasks t JOIN lists l ON t.list_id=l.id ORDER BY t.title"), "X\na\nb\nc\n");
    EXPECT_EQ(stored("orderIndex"), "X=1 a=1 b=2 c=3\n");
    EXPECT_EQ(stored("groupIndex"), "X=-1 a=1 b=1 c=1\n");
    // An import that leaves no task without a list makes no list.
    std::string empty = folder.file("Empty.graphml");
    SyncTest::writeFile(empty, "<?xml version=\"1.0\"?><graphml><graph></graph></graphml>");
    ASSERT_TRUE(pool->importGraphML(str(empty.c_str()).get()));
    EXPECT_EQ(sql("SELECT count(*) FROM lists"), "1\n");
}

} // namespace
