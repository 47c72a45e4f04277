// A graph bound to a database of 10,000 vertices and 15,000 links, followed
// by a generic graph container over an object container of every vertex:
// loading it all from the file, and one commit that adds a link. Beside the
// load, in the same run: a plain C read of the same rows into structs, and
// that read plus a plain graph over vectors. Each load reports the heap it
// holds once built ("heap_bytes", counted by the allocator).

#include "BenchFolder.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/Edge.h"
#include "Graph/GenericGraphContainer.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

constexpr int kVertices = 10000;
// Made of 9,999 links i -> i+1 and 5,001 links i -> i+7.
constexpr int kEdges = 15000;

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/graph/bound.xml";
}

// Opens the file with the test model, creating its tables when the file is new, as filledFile()
// and the raw insert benchmark rely on. Stops the run if the database is not open afterwards.
ObjPtr<Database> openDatabase(const std::string& file)
{
    auto db = adopt(new Database());
    db->init(file.c_str(), modelPath().c_str());
    if (!db->isOpen())
        std::abort();
    return db;
}

// The file with the vertices 1..10,000 and the links i -> i+1 and i -> i+7
// (the first 5,001 of those).
const std::string& filledFile()
{
    // Filled once per process and then only read or copied, so every benchmark starts from the
    // same rows. The database is local to the lambda and let go before the path is returned:
    // copies take the main file alone, so no rows may be left in a log beside it.
    static const std::string file = [] {
        std::string path = QuilloryBench::benchFile("bound-graph.sqlite");
        auto db = openDatabase(path);
        db->executeFormat("BEGIN;");
        // The text goes through printf-style formatting, so %% reaches SQLite as a single %:
        // vertex 25 gets the title "Task 25" and rank 5. Vertices go in before the links that name
        // them.
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO vertices (id, title, rank) SELECT i, 'Task ' || i, i %% 10 FROM n;",
                          kVertices);
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO edges (source_id, target_id) SELECT i, i + 1 FROM n;",
                          kVertices - 1);
        // The bound is 15,000 - 9,999 = 5,001, so the last link is 5001 -> 5008, well inside the
        // vertices.
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO edges (source_id, target_id) SELECT i, i + 7 FROM n;",
                          kEdges - (kVertices - 1));
        db->executeFormat("COMMIT;");
        return path;
    }();
    return file;
}

// The whole chain from file to container. The members are declared in the order they depend on
// each other, so destruction releases the container first and the database last.
struct Bound {
    ObjPtr<Database> db;
    ObjPtr<Graph> graph;
    ObjPtr<DBObjectsContainer> vertices;
    ObjPtr<GenericGraphContainer> container;

    explicit Bound(const std::string& file) : db(openDatabase(file))
    {
        graph = adopt(new Graph());
        graph->initWithDatabase(db.get());
        vertices = adopt(new DBObjectsContainer());
        // `*` alone gives no column called rowid, and without the alias SQLite may name it after
        // the table's integer primary key.
        vertices->initWithQuery(adopt(String::fromUTF8("SELECT rowid AS rowid, * FROM vertices")).get(),
                                db->model()->entityNamedCString("vertex"), db.get(), nullptr);
        container = adopt(new GenericGraphContainer());
        container->initWithContainer(vertices.get(), graph.get());
    }
};

// A snapshot of the bytes in use as glibc counts them; only the difference between two of them
// says something about one load.
size_t heapInUse() { return mallinfo2().uordblks; }

// Runs `load` (which answers what it built) for every iteration; the heap
// the first result holds is reported.
template <class Load>
void measureLoad(benchmark::State& state, Load load)
{
    bool counted = false;
    for (auto _ : state) {
        // Only the first iteration's difference is reported, taken while the result is still
        // alive. The result is destroyed at the end of each iteration, inside the timed part, so
        // the times cover building and tearing down.
        size_t before = heapInUse();
        auto loaded = load();
        if (!counted) {
            state.counters["heap_bytes"] = static_cast<double>(heapInUse() - before);
            counted = true;
        }
        benchmark::DoNotOptimize(&loaded);
    }
}

void BM_LoadBoundGraphWithGenericContainer(benchmark::State& state)
{
    // Called before measureLoad() so that the first use does not time the filling.
    const std::string& file = filledFile();
    measureLoad(state, [&] {
        auto bound = std::make_unique<Bound>(file);
        // Asking for the counts makes sure that graph and container are fully loaded within the
        // measured time. The container covers every vertex, so it must show all the links.
        if (bound->graph->vertexCount() != kVertices || bound->graph->edgeCount() != kEdges ||
            bound->container->edgeCount() != kEdges)
            state.SkipWithError("incomplete graph");
        return bound;
    });
}
BENCHMARK(BM_LoadBoundGraphWithGenericContainer)->Unit(benchmark::kMillisecond);

// The baselines: the rows as a plain C program would hold them.
struct PlainTask {
    int64_t id;
    // A NULL title or code is held as an empty string, while due and rank keep NULL apart from
    // zero.
    std::string title;
    bool done;
    std::optional<double> due;
    std::optional<int64_t> rank;
    std::string code;
};
struct PlainLink {
    // Vertex ids as stored in the file, not positions in `tasks`.
    int64_t source, target;
};
struct PlainRows {
    // Kept open as long as the rows live, so the reported heap includes an open connection, as it
    // does for Bound. Closing a null connection does nothing.
    sqlite3* connection = nullptr;
    std::vector<PlainTask> tasks;
    std::vector<PlainLink> links;
    ~PlainRows() { sqlite3_close_v2(connection); }
};
// The rows and a graph over them: per task its outgoing and incoming link
// positions, listed together by task.
struct PlainGraph {
    std::unique_ptr<PlainRows> rows;
    // From a vertex id to its position in rows->tasks.
    std::unordered_map<int64_t, uint32_t> taskIndex;
    // The outgoing links of the task at position t are outLinks[outStart[t]] up to, but not
    // including, outLinks[outStart[t + 1]]; the start lists therefore have one entry more than
    // there are tasks. The values are positions in rows->links. The incoming side works alike.
    std::vector<uint32_t> outStart, outLinks, inStart, inLinks;
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    // The text is asked for before its length, because that call may convert the value and so
    // change the byte count. It is copied because SQLite's buffer lasts only until the next step
    // or finalize.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::unique_ptr<PlainRows> plainRead(const std::string& file)
{
    auto rows = std::make_unique<PlainRows>();
    if (sqlite3_open_v2(file.c_str(), &rows->connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(rows->connection, "SELECT rowid, title, done, due, rank, code FROM vertices", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Column numbers follow the SELECT list above, and the braces follow the field order of
        // PlainTask, so the three must change together. due and rank start empty and are filled
        // only when the column is not NULL.
        PlainTask task{sqlite3_column_int64(statement, 0), columnText(statement, 1),
                       sqlite3_column_int(statement, 2) != 0, std::nullopt, std::nullopt, columnText(statement, 5)};
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
            task.due = sqlite3_column_double(statement, 3);
        if (sqlite3_column_type(statement, 4) != SQLITE_NULL)
            task.rank = sqlite3_column_int64(statement, 4);
        rows->tasks.push_back(std::move(task));
    }
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(rows->connection, "SELECT source_id, target_id FROM edges", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows->links.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1)});
    sqlite3_finalize(statement);
    return rows;
}

// Positions of `links` grouped by their `end` task, in link order.
void groupLinks(const PlainGraph& graph, int64_t PlainLink::*end, std::vector<uint32_t>& start,
                std::vector<uint32_t>& grouped)
{
    // A counting sort over the member that `end` selects. Suppose four links belong to tasks 0, 2,
    // 0, 1: counting one place to the right gives start = 0 2 1 1, and the running sum makes it 0
    // 2 3 4. Placing the links then gives grouped = 0 2 3 1, so task 0 has links 0 and 2, task 1
    // has link 3 and task 2 has link 1.
    const auto& links = graph.rows->links;
    start.assign(graph.rows->tasks.size() + 1, 0);
    for (const PlainLink& link : links)
        ++start[graph.taskIndex.at(link.*end) + 1];
    for (size_t t = 0; t < graph.rows->tasks.size(); ++t)
        start[t + 1] += start[t];
    grouped.resize(links.size());
    // The next free slot of each task. It is a copy because filling moves the slots on, while
    // `start` must keep the group bounds.
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (uint32_t l = 0; l < links.size(); ++l)
        grouped[next[graph.taskIndex.at(links[l].*end)]++] = l;
}

std::unique_ptr<PlainGraph> plainReadAndGraph(const std::string& file)
{
    auto graph = std::make_unique<PlainGraph>();
    graph->rows = plainRead(file);
    // The rows must be read and the index complete before groupLinks(), which looks up every
    // link's end in it.
    graph->taskIndex.reserve(graph->rows->tasks.size());
    for (uint32_t t = 0; t < graph->rows->tasks.size(); ++t)
        graph->taskIndex.emplace(graph->rows->tasks[t].id, t);
    groupLinks(*graph, &PlainLink::source, graph->outStart, graph->outLinks);
    groupLinks(*graph, &PlainLink::target, graph->inStart, graph->inLinks);
    return graph;
}

void BM_PlainReadOfRows(benchmark::State& state)
{
    const std::string& file = filledFile();
    measureLoad(state, [&] {
        auto rows = plainRead(file);
        if (rows->tasks.size() != kVertices || rows->links.size() != kEdges)
            state.SkipWithError("incomplete rows");
        return rows;
    });
}
BENCHMARK(BM_PlainReadOfRows)->Unit(benchmark::kMillisecond);

void BM_PlainReadAndGraph(benchmark::State& state)
{
    const std::string& file = filledFile();
    measureLoad(state, [&] { return plainReadAndGraph(file); });
}
BENCHMARK(BM_PlainReadAndGraph)->Unit(benchmark::kMillisecond);

// Links the filled file does not hold (it links i -> i+1 and i -> i+7),
// never the same one twice: i -> i+3 for every i, then i -> i+4, and so on,
// so a fast disk's many iterations insert no duplicate.
struct NewLinks {
    int64_t source = 0;
    int64_t offset = 3;
    std::pair<int64_t, int64_t> next()
    {
        // With offset 3 the sources run from 1 to 9997, ending with 9997 -> 10000. The next call
        // would reach 10001, so it starts again with 1 -> 5 at offset 4. After offset 6 comes 8,
        // because the file already holds the links at 7.
        if (++source + offset > kVertices) {
            source = 1;
            do
                ++offset;
            while (offset == 7);
        }
        return {source, source + offset};
    }
};

void BM_CommitOneLinkWithGenericContainer(benchmark::State& state)
{
    std::string file = QuilloryBench::benchFile("bound-commit.sqlite");
    // Works on a copy so that the filled file stays as it was. The benchmark library may call this
    // function several times; overwriting the copy brings back the original links, which matches
    // NewLinks starting afresh.
    std::filesystem::copy_file(filledFile(), file, std::filesystem::copy_options::overwrite_existing);
    Bound bound(file);
    NewLinks links;
    for (auto _ : state) {
        auto [sourceId, targetId] = links.next();
        Vertex* source = bound.graph->vertexWithId(sourceId);
        Vertex* target = bound.graph->vertexWithId(targetId);
        auto edge = adopt(bound.graph->createEdge(&Edge::ownClass(), source, target));
        bound.graph->addEdge(edge.get());
        // Asking the container for the new edge checks that it followed the commit, and puts that
        // work in the measured time.
        if (!bound.graph->commit(nullptr) || !bound.container->containsEdge(edge.get()))
            state.SkipWithError("link not committed");
    }
}
BENCHMARK(BM_CommitOneLinkWithGenericContainer)->Unit(benchmark::kMillisecond);

void BM_CommitOneChangedVertexWithGenericContainer(benchmark::State& state)
{
    std::string file = QuilloryBench::benchFile("bound-change.sqlite");
    std::filesystem::copy_file(filledFile(), file, std::filesystem::copy_options::overwrite_existing);
    Bound bound(file);
    auto title = adopt(String::fromUTF8("title"));
    int64_t i = 0;
    for (auto _ : state) {
        // Goes through ids 1 to 10000 and round again. The number in the title keeps growing, so
        // on the second round vertex 1 changes from "Changed 1" to "Changed 10001" and no commit
        // is without a change.
        Vertex* vertex = bound.graph->vertexWithId(i % kVertices + 1);
        vertex->setObject(title.get(), adopt(String::fromUTF8("Changed " + std::to_string(++i))).get());
        // A new title adds or removes no vertex, so the count must stay the same.
        if (!bound.graph->commit(nullptr) || bound.vertices->count() != kVertices)
            state.SkipWithError("change not committed");
    }
}
BENCHMARK(BM_CommitOneChangedVertexWithGenericContainer)->Unit(benchmark::kMillisecond);

// Raw SQLite on its own connection to a copy of the same file, in the same
// journal mode (write-ahead log, synchronous FULL), one prepared statement
// reused for every commit.
class RawConnection {
public:
    explicit RawConnection(const std::string& name) : _file(QuilloryBench::benchFile(name))
    {
        std::filesystem::copy_file(filledFile(), _file, std::filesystem::copy_options::overwrite_existing);
        if (sqlite3_open_v2(_file.c_str(), &_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(_connection, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~RawConnection()
    {
        // The statement goes before its connection; otherwise sqlite3_close_v2 would put off the
        // real close until the statement is finalized.
        sqlite3_finalize(_statement);
        sqlite3_close_v2(_connection);
    }
    // The connection owns the returned statement. A second call finalizes the first one, so
    // pointers from earlier calls must not be used again. Returns null when the SQL does not
    // compile.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_finalize(_statement);
        _statement = nullptr;
        sqlite3_prepare_v2(_connection, sql, -1, &_statement, nullptr);
        return _statement;
    }
    bool exec(const char* sql) { return sqlite3_exec(_connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Steps the prepared statement once inside its own transaction.
    bool commitStep()
    {
        bool ok = exec("BEGIN;") && sqlite3_step(_statement) == SQLITE_DONE;
        // Without the reset, SQLite would refuse to bind new values for the next commit.
        sqlite3_reset(_statement);
        // COMMIT stands before `ok` so that it runs even when the step failed. The other way
        // round, a failed step would leave the transaction open and the next BEGIN would fail.
        return exec("COMMIT;") && ok;
    }

private:
    std::string _file;
    sqlite3* _connection = nullptr;
    sqlite3_stmt* _statement = nullptr;
};

void BM_RawSQLiteCommitOneLink(benchmark::State& state)
{
    RawConnection raw("raw-link.sqlite");
    sqlite3_stmt* insert = raw.prepare("INSERT INTO edges (source_id, target_id) VALUES (?, ?);");
    // The same series of links as the bound graph's benchmark, so both insert equal rows.
    NewLinks links;
    for (auto _ : state) {
        auto [source, target] = links.next();
        sqlite3_bind_int64(insert, 1, source);
        sqlite3_bind_int64(insert, 2, target);
        if (!raw.commitStep())
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_RawSQLiteCommitOneLink)->Unit(benchmark::kMillisecond);

void BM_RawSQLiteCommitOneChangedVertex(benchmark::State& state)
{
    RawConnection raw("raw-change.sqlite");
    sqlite3_stmt* update = raw.prepare("UPDATE vertices SET title = ? WHERE id = ?;");
    int64_t i = 0;
    for (auto _ : state) {
        std::string title = "Changed " + std::to_string(++i);
        // SQLite takes its own copy, since `title` lives for one iteration only.
        sqlite3_bind_text(update, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        // `i` was already raised above, so the first update goes to id 2; 9999 gives id 10000 and
        // 10000 gives id 1.
        sqlite3_bind_int64(update, 2, i % kVertices + 1);
        if (!raw.commitStep())
            state.SkipWithError("update failed");
    }
}
BENCHMARK(BM_RawSQLiteCommitOneChangedVertex)->Unit(benchmark::kMillisecond);

// 10,000 new vertices and 15,000 new links made through a bound graph and
// saved by one commit, beside raw SQLite inserting the same rows.
void BM_Commit10000VerticesAnd15000Links(benchmark::State& state)
{
    auto title = adopt(String::fromUTF8("title"));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The names alternate between 1 and 0.
        std::string file = QuilloryBench::benchFile("new-graph-" + std::to_string(++round % 2) + ".sqlite");
        // The log and shared-memory files go with the database, so a new file never meets an old
        // log. Removing a file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffix);
        {
            auto db = openDatabase(file);
            auto graph = adopt(new Graph());
            graph->initWithDatabase(db.get());
            std::vector<Vertex*> vertices;
            for (int i = 1; i <= kVertices; ++i) {
                auto vertex = adopt(graph->createVertex(&Vertex::ownClass()));
                vertex->setObject(title.get(), adopt(String::fromUTF8("Task " + std::to_string(i))).get());
                // The graph keeps the vertex from here on, which is what the bare pointers in
                // `vertices` rely on once the local reference goes.
                graph->addVertex(vertex.get());
                vertices.push_back(vertex.get());
            }
            for (int i = 0; i < kEdges; ++i) {
                // Positions count from 0: i = 9998 links 9998 -> 9999, i = 9999 starts the second
                // series with 0 -> 7, and i = 14999 ends it with 5000 -> 5007. With ids counted
                // from 1 this is the shape of the filled file.
                int source = i < kVertices - 1 ? i : i - (kVertices - 1);
                int target = i < kVertices - 1 ? source + 1 : source + 7;
                auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[source], vertices[target]));
                graph->addEdge(edge.get());
            }
            // Only the commit is timed. Making the objects comes before it, and the graph and
            // database are released at the closing brace, with the timer paused.
            state.ResumeTiming();
            if (!graph->commit(nullptr))
                state.SkipWithError("commit failed");
            state.PauseTiming();
        }
        // An iteration must end with the timer running, because the next one begins by pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Commit10000VerticesAnd15000Links)->Unit(benchmark::kMillisecond);

void BM_RawSQLiteInsert10000VerticesAnd15000Links(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string file = QuilloryBench::benchFile("raw-new-graph-" + std::to_string(++round % 2) + ".sqlite");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffix);
        openDatabase(file); // the tables, then closed
        sqlite3* connection = nullptr;
        sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(connection, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;",
                     nullptr, nullptr, nullptr);
        // The timed part covers preparing the statements, building the titles and inserting, up to
        // the end of COMMIT; opening and closing the connection stay outside.
        state.ResumeTiming();
        sqlite3_exec(connection, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* vertex = nullptr;
        sqlite3_prepare_v2(connection, "INSERT INTO vertices (title, done) VALUES (?, 0);", -1, &vertex, nullptr);
        std::vector<int64_t> ids;
        for (int i = 1; i <= kVertices; ++i) {
            std::string title = "Task " + std::to_string(i);
            sqlite3_bind_text(vertex, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(vertex) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(vertex);
            // ids[n] is the row id SQLite gave to the title "Task n+1", so the links below can use
            // positions from 0 and still name real rows.
            ids.push_back(sqlite3_last_insert_rowid(connection));
        }
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(connection, "INSERT INTO edges (source_id, target_id) VALUES (?, ?);", -1, &link, nullptr);
        for (int i = 0; i < kEdges; ++i) {
            int source = i < kVertices - 1 ? i : i - (kVertices - 1);
            int target = i < kVertices - 1 ? source + 1 : source + 7;
            sqlite3_bind_int64(link, 1, ids[source]);
            sqlite3_bind_int64(link, 2, ids[target]);
            if (sqlite3_step(link) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(link);
        }
        sqlite3_finalize(vertex);
        sqlite3_finalize(link);
        sqlite3_exec(connection, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close_v2(connection);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSQLiteInsert10000VerticesAnd15000Links)->Unit(benchmark::kMillisecond);

} // namespace
