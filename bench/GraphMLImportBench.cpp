// Importing a GraphML file of N nodes (each with a title) and N - 1 edges
// into a graph bound to a new database file, beside the same rows written
// by raw SQLite in one transaction with prepared statements: into two bare
// tables, and into the model's own tables over the database's connection
// (its indexes, foreign keys and journal). The import writes rows and then
// reloads the graph from them; the reload is timed.
// Each import reports the process's peak resident memory so far
// ("peak_rss_bytes"), the most memory an import added over the file's size
// ("memoryPerFile") and what stays resident after it, in the graph and the
// database's caches, over the file's size ("keptPerFile").

#include "BenchMemory.h"
#include "Database/Database.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "support/GraphMLFiles.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/graph/bound.xml";
}

std::string newFolder()
{
    std::string path = (std::filesystem::temp_directory_path() / "quillory-graphml-bench-XXXXXX").string();
    if (!mkdtemp(path.data()))
        std::abort();
    return path;
}

// The chain's file in the folder.
std::string writeChain(const std::string& folder, int64_t nodes)
{
    std::string path = folder + "/chain.graphml";
    GraphMLTest::writeChain(path, int(nodes));
    return path;
}

// A new database file with the model's tables; null (the run skipped) when it cannot be opened.
ObjPtr<Database> openModelDatabase(const std::string& data, benchmark::State& state)
{
    auto db = adopt(new Database());
    if (db->init(data.c_str(), modelPath().c_str()))
        return db;
    state.SkipWithError("cannot open the database");
    return nullptr;
}

void BM_GraphMLImport(benchmark::State& state)
{
    std::string folder = newFolder();
    std::string file = writeChain(folder, state.range(0));
    auto path = adopt(String::fromUTF8(file));
    int round = 0;
    double addedBytes = 0;
    double keptBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = folder + "/import" + std::to_string(round++) + ".sqlite";
        // A model that cannot be read would time an import into memory.
        auto db = openModelDatabase(data, state);
        if (!db)
            break;
        auto graph = adopt(new Graph());
        graph->initWithDatabase(db.get());
        QuilloryBench::AddedMemory added;
        state.ResumeTiming();
        if (!graph->importGraphML(path.get()))
            state.SkipWithError("import failed");
        state.PauseTiming();
        addedBytes = std::max(addedBytes, double(added.peakAdded()));
        keptBytes = std::max(keptBytes, double(added.keptAdded()));
        graph = nullptr;
        db = nullptr;
        std::filesystem::remove(data);
        state.ResumeTiming();
    }
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["memoryPerFile"] = addedBytes / fileBytes;
    state.counters["keptPerFile"] = keptBytes / fileBytes;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_bytes"] = static_cast<double>(usage.ru_maxrss) * 1024;
}

// The chain's rows (vertex ids 1 to N) by two prepared statements in one
// transaction; false when it was not committed.
bool insertChain(sqlite3* db, const char* vertexInsert, int64_t nodes)
{
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* vertex = nullptr;
    sqlite3_stmt* edge = nullptr;
    sqlite3_prepare_v2(db, vertexInsert, -1, &vertex, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO edges (source_id, target_id) VALUES (?, ?);", -1, &edge, nullptr);
    for (int64_t i = 0; i < nodes; ++i) {
        std::string title = "task " + std::to_string(i);
        sqlite3_bind_text(vertex, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(vertex);
        sqlite3_reset(vertex);
    }
    for (int64_t i = 1; i < nodes; ++i) {
        sqlite3_bind_int64(edge, 1, i);
        sqlite3_bind_int64(edge, 2, i + 1);
        sqlite3_step(edge);
        sqlite3_reset(edge);
    }
    sqlite3_finalize(vertex);
    sqlite3_finalize(edge);
    return sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void BM_RawBulkInsert(benchmark::State& state)
{
    std::string folder = newFolder();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = folder + "/raw" + std::to_string(round++) + ".sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(data.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE vertices (id INTEGER PRIMARY KEY NOT NULL, title varchar(200));"
                     "CREATE TABLE edges (source_id INTEGER NOT NULL REFERENCES vertices(id), target_id INTEGER "
                     "NOT NULL REFERENCES vertices(id), UNIQUE(source_id, target_id));",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        insertChain(db, "INSERT INTO vertices (title) VALUES (?);", state.range(0));
        state.PauseTiming();
        sqlite3_close(db);
        std::filesystem::remove(data);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The rows the import writes for the chain, by raw statements on the
// connection of a database opened with the import's model.
void BM_RawBulkInsertIntoModel(benchmark::State& state)
{
    std::string folder = newFolder();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = folder + "/model" + std::to_string(round++) + ".sqlite";
        auto db = openModelDatabase(data, state);
        if (!db)
            break;
        sqlite3* connection = db->connection();
        state.ResumeTiming();
        if (!insertChain(connection, "INSERT INTO vertices (title, done) VALUES (?, 0);", state.range(0)))
            state.SkipWithError("the rows could not be saved");
        state.PauseTiming();
        db = nullptr;
        std::filesystem::remove(data);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GraphMLImport)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsert)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsertIntoModel)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
// A million nodes and edges, once each (the import takes half a minute and over 1 GB).
BENCHMARK(BM_GraphMLImport)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsert)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsertIntoModel)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
