// Graph container decorators and object containers at task-list scale:
// 10,000 tasks of which every tenth is hidden. The imaginary-edge search
// alone and the decorator's whole recomputation (real edges, search,
// snapshot); the UX decorator's merge after a structure change while locked;
// an object container's re-query of 10,000 rows in sections with an extra
// column.

#include "Database/Column.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Model.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "Graph/GraphSnapshot.h"
#include "Graph/ImaginaryEdgeSearch.h"
#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"
#include "Graph/Vertex.h"
#include "support/TestPaths.h"

#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Also passed as the span argument below, where it lets a link reach across the whole graph.
constexpr int kTasks = 10000;

// n vertices and 1.5n edges from lower to higher identifiers, each edge
// between vertices at most `span` apart (tasks link to nearby tasks).
ObjPtr<Graph> taskGraph(int n, int span)
{
    // The fixed seed gives the same graph for the same n and span, so timings of separate runs
    // compare.
    std::mt19937 random(42);
    std::vector<Vertex*> vertices;
    auto graph = graphOfVertices(n, vertices);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::uniform_int_distribution<int> step(1, span);
    // Counts accepted edges only, so the loop goes on until 1.5n distinct ones exist. The span
    // must leave room for them: with n = 10,000 a span of 1 allows just 9,999 edges, and the
    // 15,000 wanted would never be reached, while a span of 20 allows 199,790.
    for (int added = 0; added < n * 3 / 2;) {
        int a = pick(random);
        // The step is at least 1, so edges run from a lower to a higher position and the graph has
        // no self-loops or cycles.
        int b = a + step(random);
        // Positions past the end are dropped, not wrapped, which would make a backward edge. With
        // a = 9990 and a step of 15, b is 10005 and the pair is drawn again.
        if (b >= n)
            continue;
        // The edge is created before the duplicate check because the check needs its key; a
        // rejected edge is released when the pass ends.
        auto edge = adopt(graph->createEdge(&Edge::ownClass(), vertices[a], vertices[b]));
        if (graph->edgeWithForeignID(edge->key()))
            continue;
        graph->addEdge(edge.get());
        ++added;
    }
    return graph;
}

// The graph without every tenth vertex, as a container shows it.
class FilteredContainer : public GraphContainer {
public:
    // Reports the base class, so code that asks for the runtime class sees an ordinary
    // GraphContainer.
    const ZFoundation::FoundationClass* getClass() const override { return &GraphContainer::ownClass(); }

    // Builds the filtered view once, as two tables handed to a snapshot. It must run before any
    // query below, since they read through _view. Later changes to the graph do not reach the
    // tables until show() is called again.
    void show(Graph* graph)
    {
        initWithGraph(graph);
        auto vertices = std::make_unique<VertexTable>(10240);
        std::unique_ptr<VertexIterator> all(graph->vertexIterator());
        // Identifiers divisible by 10 are left out: 10, 20 and so on are hidden, 11 stays.
        while (all->next())
            if (all->current()->identifier() % 10 != 0)
                vertices->setValueForKey(all->current()->identifier(), all->current());
        auto edges = std::make_unique<EdgeKeyTable>(10240);
        std::unique_ptr<EdgeIterator> links(graph->edgeIterator());
        // Needs the finished vertex table: an edge is kept only if both its ends are in it, so the
        // view has no edge leading to a hidden vertex. An edge from 9 to 10 is dropped, one from 9
        // to 11 kept.
        while (links->next())
            if (vertices->containsKey(links->current()->source()->identifier()) &&
                vertices->containsKey(links->current()->target()->identifier()))
                edges->setValueForKey(links->current()->key(), links->current());
        // The tables are moved into the snapshot, so nothing may use them after this line.
        _view = adopt((new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges)));
    }
    // Lets a benchmark trigger the notification from outside the class.
    void reportStructureChange() { postStructureChangeIfMade(); }

    bool containsEdge(const Edge* e) const override { return _view->containsEqualEdge(e); }
    // The section methods describe a container without sections: the count is 0 and the rest
    // return fixed zero or null answers.
    bool supportsSectioning() const override { return false; }
    uint64_t sectionsCount() const override { return 0; }
    int64_t sectionKeyAtIndex(uint64_t) const override { return 0; }
    uint64_t verticesCountInSection(uint64_t) const override { return 0; }
    ZFoundation::String* titleForSectionKey(int64_t) const override { return nullptr; }
    int64_t sectionKeyForVertex(const Vertex*) const override { return 0; }
    int compareSectionKeys(int64_t, int64_t) const override { return 0; }
    // From here on the queries are answered by the snapshot, not the graph, so hidden vertices and
    // their edges stay out of counts, lookups and iteration alike.
    uint64_t vertexCount() const override { return _view->vertexCount(); }
    VertexIterator* vertexIterator() const override { return _view->vertexIterator(); }
    Vertex* vertexWithId(int64_t id) const override { return _view->vertexWithId(id); }
    uint64_t edgeCount() const override { return _view->edgeCount(); }
    EdgeIterator* edgeIterator() const override { return _view->edgeIterator(); }
    Edge* edgeWithForeignID(ForeignID key) const override { return _view->edgeWithForeignID(key); }
    bool hasIncomingEdges(const Vertex* v) const override { return _view->hasIncomingEdges(v); }
    uint64_t incomingEdgesCount(const Vertex* v) const override { return _view->incomingEdgesCount(v); }
    bool hasOutgoingEdges(const Vertex* v) const override { return _view->hasOutgoingEdges(v); }
    uint64_t outgoingEdgesCount(const Vertex* v) const override { return _view->outgoingEdgesCount(v); }
    ZFoundation::Set* incomingEdges(const Vertex* v) const override { return _view->incomingEdges(v); }
    ZFoundation::Set* outgoingEdges(const Vertex* v) const override { return _view->outgoingEdges(v); }
    Edge* firstIncomingEdge(const Vertex* v) const override { return _view->firstIncomingEdge(v); }
    Edge* firstOutgoingEdge(const Vertex* v) const override { return _view->firstOutgoingEdge(v); }
    EdgeIterator* outgoingEdgesIterator(const Vertex* v) const override { return _view->outgoingEdgesIterator(v); }
    EdgeIterator* incomingEdgesIterator(const Vertex* v) const override { return _view->incomingEdgesIterator(v); }
    bool areConnected(const Vertex* a, const Vertex* b) const override { return _view->areConnected(a, b); }

private:
    // Holds the snapshot built by show(); a further show() replaces it.
    ObjPtr<GraphSnapshot> _view;
};

void BM_ImaginaryEdgeSearch(benchmark::State& state)
{
    auto graph = taskGraph(kTasks, static_cast<int>(state.range(0)));
    auto shown = adopt(new FilteredContainer());
    shown->show(graph.get());
    // Plain pointers to vertices of the graph, which therefore has to stay alive through the loop.
    std::vector<Vertex*> visible;
    std::unique_ptr<VertexIterator> all(shown->vertexIterator());
    while (all->next())
        visible.push_back(all->current());
    // Declared outside the loop so that the last result can be reported as a counter.
    size_t found = 0;
    for (auto _ : state) {
        // The search gets the full graph together with the visible vertices, because the filtered
        // container no longer holds the hidden ones or their edges.
        found = ImaginaryEdgeSearch::run(graph.get(), visible).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["imaginary"] = static_cast<double>(found);
}

void BM_ImaginaryEdgeRecompute(benchmark::State& state)
{
    auto graph = taskGraph(kTasks, static_cast<int>(state.range(0)));
    auto shown = adopt(new FilteredContainer());
    shown->show(graph.get());
    auto decorator = adopt(new ImaginaryEdgesGraphContainerDecorator());
    // Takes both the filtered container and the full graph; this first setup is not timed, only
    // the recompute() calls are.
    decorator->initWithContainer(shown.get(), graph.get());
    for (auto _ : state)
        decorator->recompute();
    // Read after the last recomputation, as a check on the size of the result beside its time.
    state.counters["edges"] = static_cast<double>(decorator->edgeCount());
}

// A structure change below a locked UX decorator: the merge of the live
// view into the frozen one.
void BM_LockedUXMerge(benchmark::State& state)
{
    auto graph = taskGraph(kTasks, static_cast<int>(state.range(0)));
    auto shown = adopt(new FilteredContainer());
    shown->show(graph.get());
    auto ux = adopt(new GraphContainerUXDecorator());
    ux->initWithContainer(shown.get());
    // Locked before the loop, so that the reports arrive while the decorator holds its frozen
    // view. Without the lock another path would be timed.
    ux->lock();
    for (auto _ : state)
        shown->reportStructureChange();
    state.counters["vertices"] = static_cast<double>(ux->vertexCount());
}

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/database/objects.xml";
}

// The caller owns the result. When .get() is used directly in an argument list, the string lives
// until the end of that full statement, so a callee has to keep its own reference.
ObjPtr<ZFoundation::String> text(const char* s) { return adopt(ZFoundation::String::fromUTF8(s)); }

// 10,000 tasks in 20 lists; each run drops the rows and reads them again
// (the row objects stay cached, as after a commit). Argument 0: the table
// alone; 1: by list, with the list's position as an extra column and the
// section key.
void BM_ObjectContainerRequery(benchmark::State& state)
{
    auto db = adopt(new Database());
    // An in-memory database keeps disk access out of the timings.
    db->init(":memory:", modelPath().c_str());
    // The lists come first, since the tasks refer to list ids 1 to 20.
    db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                      "INSERT INTO lists (title, position) SELECT 'List ' || i, i FROM n;");
    // The text passes through a formatter, so %% reaches SQLite as a single %. Task 1 goes to list
    // 2, task 19 to list 20 and task 20 to list 1, which gives each list 500 tasks.
    db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                      "INSERT INTO tasks (title, done, list_id) SELECT 'Task ' || i, 0, 1 + i %% 20 FROM n;",
                      kTasks);
    bool byList = state.range(0) != 0;
    auto container = adopt(new DBObjectsContainer());
    if (byList) {
        // The list's position comes from the join and not from the tasks table, so it is declared
        // to the container as an extra integer column.
        auto extra = adopt(new ZFoundation::Set());
        extra->addObject(adopt((new Column())->initWithType(text("list_position").get(), Column::Int)).get());
        // Ordering by position first keeps the rows of a section together; the rowid then fixes
        // the order within it.
        container->initWithQuery(text("SELECT t.rowid AS rowid, t.*, l.position AS list_position FROM tasks t "
                                      "JOIN lists l ON l.rowid = t.list_id ORDER BY l.position, t.rowid")
                                     .get(),
                                 db->model()->entityNamedCString("task"), db.get(), extra.get());
        container->setSectionKey(text("list_position").get());
    } else {
        container->initWithQuery(text("SELECT rowid AS rowid, * FROM tasks").get(),
                                 db->model()->entityNamedCString("task"), db.get(), nullptr);
    }
    // Confirms the setup before timing: 10,000 rows, in 20 sections by list or in one for the
    // plain table. It also makes the first load happen outside the loop.
    if (container->count() != kTasks || container->sectionsCount() != (byList ? 20u : 1u))
        state.SkipWithError("unexpected rows");
    for (auto _ : state) {
        container->invalidate();
        // Asking for the section count after invalidate() is what makes the container read its
        // rows again, so this call carries the query's cost.
        benchmark::DoNotOptimize(container->sectionsCount());
    }
}

} // namespace

// Tasks linked to neighbours within 20, or anywhere in the graph.
BENCHMARK(BM_ImaginaryEdgeSearch)->Arg(20)->Arg(kTasks)->Unit(benchmark::kMillisecond);
// The arguments match those of the search benchmark, so subtracting its time leaves the cost of
// collecting real edges and building the snapshot.
BENCHMARK(BM_ImaginaryEdgeRecompute)->Arg(20)->Arg(kTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockedUXMerge)->Arg(20)->Unit(benchmark::kMillisecond);
// Argument 0 reads the plain table, 1 the join with sections.
BENCHMARK(BM_ObjectContainerRequery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
