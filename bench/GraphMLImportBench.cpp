// Importing a GraphML file of N nodes (each with a title) and N - 1 edges
// into a graph bound to a new database file, beside the same rows written
// by raw SQLite in one transaction with prepared statements. The import
// writes rows and then reloads the graph from them; the reload is timed.
// Each import reports the process's peak resident memory so far
// ("peak_rss_bytes").

#include "Database/Database.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

std::string modelPath()
{
    return std::string(QUILLORY_FIXTURES "/graph/bound.xml");
}

std::string newFolder()
{
    std::string path = (std::filesystem::temp_directory_path() / "quillory-graphml-bench-XXXXXX").string();
    if (!mkdtemp(path.data()))
        std::abort();
    return path;
}

// A chain: node i has the title "vertex i", edges i -> i + 1.
std::string writeChain(const std::string& folder, int64_t nodes)
{
    std::string path = folder + "/chain.graphml";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<graphml><graph>\n";
    for (int64_t i = 0; i < nodes; ++i)
        out << "<node id=\"" << i << "\"><data key=\"title\">vertex " << i << "</data></node>\n";
    for (int64_t i = 0; i + 1 < nodes; ++i)
        out << "<edge source=\"" << i << "\" target=\"" << i + 1 << "\"/>\n";
    out << "</graph></graphml>\n";
    return path;
}

void BM_GraphMLImport(benchmark::State& state)
{
    std::string folder = newFolder();
    std::string file = writeChain(folder, state.range(0));
    auto path = adopt(String::fromUTF8(file));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = folder + "/import" + std::to_string(round++) + ".sqlite";
        auto db = adopt(new Database());
        // A model that cannot be read would time an import into memory.
        if (!db->init(data.c_str(), modelPath().c_str())) {
            state.SkipWithError("cannot open the database");
            break;
        }
        auto graph = adopt(new Graph());
        graph->initWithDatabase(db.get());
        state.ResumeTiming();
        if (!graph->importGraphML(path.get()))
            state.SkipWithError("import failed");
        state.PauseTiming();
        graph = nullptr;
        db = nullptr;
        std::filesystem::remove(data);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_bytes"] = static_cast<double>(usage.ru_maxrss) * 1024;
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
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* vertex = nullptr;
        sqlite3_stmt* edge = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO vertices (title) VALUES (?);", -1, &vertex, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO edges (source_id, target_id) VALUES (?, ?);", -1, &edge, nullptr);
        for (int64_t i = 0; i < state.range(0); ++i) {
            std::string title = "vertex " + std::to_string(i);
            sqlite3_bind_text(vertex, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(vertex);
            sqlite3_reset(vertex);
        }
        for (int64_t i = 1; i < state.range(0); ++i) {
            sqlite3_bind_int64(edge, 1, i);
            sqlite3_bind_int64(edge, 2, i + 1);
            sqlite3_step(edge);
            sqlite3_reset(edge);
        }
        sqlite3_finalize(vertex);
        sqlite3_finalize(edge);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        std::filesystem::remove(data);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GraphMLImport)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsert)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
// A million nodes and edges, once each (the import takes half a minute and over 1 GB).
BENCHMARK(BM_GraphMLImport)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBulkInsert)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
