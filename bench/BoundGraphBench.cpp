// A graph bound to a database of 10,000 vertices and 15,000 links, followed
// by a generic graph container over an object container of every vertex:
// loading it all from the file, and one commit that adds a link.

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

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

constexpr int kVertices = 10000;
constexpr int kEdges = 15000;

std::string modelPath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "../tests/fixtures/graph/bound.xml").string();
}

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
    static const std::string file = [] {
        std::string path = QuilloryBench::benchFile("bound-graph.sqlite");
        auto db = openDatabase(path);
        db->executeFormat("BEGIN;");
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO vertices (id, title, rank) SELECT i, 'Task ' || i, i %% 10 FROM n;",
                          kVertices);
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO edges (source_id, target_id) SELECT i, i + 1 FROM n;",
                          kVertices - 1);
        db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                          "INSERT INTO edges (source_id, target_id) SELECT i, i + 7 FROM n;",
                          kEdges - (kVertices - 1));
        db->executeFormat("COMMIT;");
        return path;
    }();
    return file;
}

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
        vertices->initWithQuery(adopt(String::fromUTF8("SELECT rowid AS rowid, * FROM vertices")).get(),
                                db->model()->entityNamedCString("vertex"), db.get(), nullptr);
        container = adopt(new GenericGraphContainer());
        container->initWithContainer(vertices.get(), graph.get());
    }
};

void BM_LoadBoundGraphWithGenericContainer(benchmark::State& state)
{
    const std::string& file = filledFile();
    for (auto _ : state) {
        Bound bound(file);
        if (bound.graph->vertexCount() != kVertices || bound.graph->edgeCount() != kEdges ||
            bound.container->edgeCount() != kEdges)
            state.SkipWithError("incomplete graph");
        benchmark::DoNotOptimize(bound.container.get());
    }
}
BENCHMARK(BM_LoadBoundGraphWithGenericContainer)->Unit(benchmark::kMillisecond);

void BM_CommitOneLinkWithGenericContainer(benchmark::State& state)
{
    std::string file = QuilloryBench::benchFile("bound-commit.sqlite");
    std::filesystem::copy_file(filledFile(), file, std::filesystem::copy_options::overwrite_existing);
    Bound bound(file);
    int64_t next = 1;
    for (auto _ : state) {
        // A link i -> i+3 is new for every i.
        Vertex* source = bound.graph->vertexWithId(next);
        Vertex* target = bound.graph->vertexWithId(next + 3);
        next = next % (kVertices - 3) + 1;
        auto edge = adopt(bound.graph->createEdge(&Edge::ownClass(), source, target));
        bound.graph->addEdge(edge.get());
        if (!bound.graph->commit(nullptr) || !bound.container->containsEdge(edge.get()))
            state.SkipWithError("link not committed");
    }
}
BENCHMARK(BM_CommitOneLinkWithGenericContainer)->Unit(benchmark::kMillisecond);

} // namespace
