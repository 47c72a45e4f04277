/*
 * Checks how a Graph reports changes and keeps its answers and tables right while members come and
 * go. RecordingGraph overrides graphDidChange and writes each call down as a line of text. A
 * change outside a batch is reported at once; between beginUpdates and endUpdates, changes are
 * gathered into one report, sent when the outermost batch ends. Later tests look at cached
 * answers, at changes made from within a report, and at removal through an iterator.
 */
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace GraphTest;
using ZFoundation::Set;

namespace {

// Records every report as text: "+v1 -v2 +e(1,2) -e(1,2)", one line per call.
class RecordingGraph : public Graph {
    ZF_CLASS(RecordingGraph)
public:
    std::vector<std::string> reports;
    // Runs parallel to reports: how many of the four sets were null in each call. It tells a
    // missing set from an empty one, which the text alone cannot do.
    std::vector<int> nullArguments;

    void graphDidChange(Set* insertedVertices, Set* removedVertices, Set* insertedEdges, Set* removedEdges) override
    {
        // The base class handles the change before it is recorded, as it would without this
        // override.
        Graph::graphDidChange(insertedVertices, removedVertices, insertedEdges, removedEdges);
        std::string line;
        int nulls = 0;
        auto vertices = [&](Set* set, const char* sign) {
            if (!set) {
                ++nulls;
                return;
            }
            for (int64_t id : identifiers(set))
                line += std::string(sign) + "v" + std::to_string(id) + " ";
        };
        auto edges = [&](Set* set, const char* sign) {
            if (!set) {
                ++nulls;
                return;
            }
            // Gathered and sorted first, so the line does not depend on the order in which the Set
            // yields its edges.
            std::vector<std::string> texts;
            for (ZFoundation::Object* o : *set) {
                ForeignID k = static_cast<Edge*>(o)->key();
                texts.push_back(std::string(sign) + "e(" + std::to_string(k.ids[0]) + "," + std::to_string(k.ids[1]) + ") ");
            }
            std::sort(texts.begin(), texts.end());
            for (auto& t : texts)
                line += t;
        };
        // Fixed order of a line: vertices added, vertices removed, edges added, edges removed. It
        // is not the order in which the changes were made.
        vertices(insertedVertices, "+");
        vertices(removedVertices, "-");
        edges(insertedEdges, "+");
        edges(removedEdges, "-");
        // Each entry ends in a space, so the last one is cut off; a report with no entries has
        // nothing to cut.
        if (!line.empty())
            line.pop_back();
        reports.push_back(line);
        nullArguments.push_back(nulls);
    }
};
ZF_DEFINE_CLASS(RecordingGraph, Graph)

ObjPtr<RecordingGraph> recordingGraph()
{
    auto graph = adopt(new RecordingGraph());
    graph->initInMemory();
    return graph;
}

Vertex* add(Graph* graph)
{
    auto v = adopt(graph->createVertex(&Vertex::ownClass()));
    graph->addVertex(v.get());
    // The local reference ends here and the graph's own keeps the vertex alive, so the pointer is
    // good while the vertex stays in the graph. Tests that use it after a removal take an ObjPtr
    // first.
    return v.get();
}

// Like add, returns a pointer that the graph keeps alive until the edge is removed.
Edge* link(Graph* graph, Vertex* a, Vertex* b)
{
    auto e = adopt(graph->createEdge(&Edge::ownClass(), a, b));
    graph->addEdge(e.get());
    return e.get();
}

} // namespace

TEST(GraphChanges, InMemoryVerticesAreNumberedAndNotAddedByCreation)
{
    auto graph = newGraph();
    auto v1 = adopt(graph->createVertex(&Vertex::ownClass()));
    auto v2 = adopt(graph->createVertex(&Vertex::ownClass()));
    auto v3 = adopt(graph->createVertex(&Vertex::ownClass()));
    // Identifiers count up from 1 in order of creation, even for vertices that are never added.
    EXPECT_EQ(v1->identifier(), 1);
    EXPECT_EQ(v2->identifier(), 2);
    EXPECT_EQ(v3->identifier(), 3);
    auto e = adopt(graph->createEdge(&Edge::ownClass(), v1.get(), v2.get()));
    // The key is made of the source's and the target's identifiers, in that order.
    EXPECT_EQ(e->key(), ForeignID(1, 2));
    EXPECT_EQ(e->key().count, 2u);
    EXPECT_TRUE(graph->isEmpty());
    // A class of the wrong kind gives null instead of an object: an edge class for a vertex, or
    // the other way round.
    EXPECT_EQ(graph->createVertex(&Edge::ownClass()), nullptr);
    EXPECT_EQ(graph->createEdge(&Vertex::ownClass(), v1.get(), v2.get()), nullptr);
}

TEST(GraphChanges, OneReportPerChangeOutsideABatch)
{
    auto graph = recordingGraph();
    Vertex* a = add(graph.get());
    Vertex* b = add(graph.get());
    Edge* e = link(graph.get(), a, b);
    // Keeps the edge alive through its removal, when the graph gives up its own reference.
    ObjPtr<Edge> keep(e);
    graph->removeEdge(e);
    EXPECT_EQ(graph->reports, (std::vector<std::string>{"+v1", "+v2", "+e(1,2)", "-e(1,2)"}));
    // Outside a batch just the set that changed is passed, and the other three are null.
    EXPECT_EQ(graph->nullArguments, (std::vector<int>{3, 3, 3, 3}));
}

TEST(GraphChanges, NestedBatchesReportOnceAtTheOuterEnd)
{
    auto graph = recordingGraph();
    graph->beginUpdates();
    Vertex* a = add(graph.get());
    graph->beginUpdates();
    Vertex* b = add(graph.get());
    // Ends the inner batch without a report, because the outer one is still open; the edge linked
    // next joins the same report.
    graph->endUpdates();
    link(graph.get(), a, b);
    EXPECT_TRUE(graph->reports.empty());
    graph->endUpdates();
    EXPECT_EQ(graph->reports, (std::vector<std::string>{"+v1 +v2 +e(1,2)"}));
    // A batch passes all four sets, so the two for removals are empty here rather than null.
    EXPECT_EQ(graph->nullArguments, (std::vector<int>{0}));

    // A batch in which nothing changed sends no report.
    graph->beginUpdates();
    graph->endUpdates();
    graph->endUpdates(); // without an open batch: ignored
    EXPECT_EQ(graph->reports.size(), 1u);
}

TEST(GraphChanges, AddedAndRemovedInOneBatchIsListedTwice)
{
    auto graph = recordingGraph();
    graph->beginUpdates();
    Vertex* a = add(graph.get());
    // Adding and removing do not cancel out: the report lists the vertex on both sides, so a
    // receiver must expect a vertex in both sets.
    graph->removeVertex(a, true);
    graph->endUpdates();
    EXPECT_EQ(graph->reports, (std::vector<std::string>{"+v1 -v1"}));
}

TEST(GraphChanges, RemovingAVertexWithItsEdges)
{
    // Outside a batch each edge is reported before its vertex, in three calls; a batch gives one
    // call that holds all of them. Without its edges the vertex goes alone and both edges stay in
    // the graph, although one of their ends is no longer there.
    struct Case {
        bool batched;
        bool withEdges;
        std::vector<std::string> reports;
        uint64_t edgesLeft;
    } cases[] = {
        {false, true, {"-e(1,2)", "-e(2,3)", "-v2"}, 0},
        {true, true, {"-v2 -e(1,2) -e(2,3)"}, 0},
        {false, false, {"-v2"}, 2},
    };
    for (const Case& c : cases) {
        auto graph = recordingGraph();
        Vertex* v1 = add(graph.get());
        Vertex* v2 = add(graph.get());
        Vertex* v3 = add(graph.get());
        link(graph.get(), v1, v2);
        link(graph.get(), v2, v3);
        // Drops the reports made while building, so just those of the removal are compared.
        graph->reports.clear();
        if (c.batched)
            graph->beginUpdates();
        graph->removeVertex(v2, c.withEdges);
        if (c.batched)
            graph->endUpdates();
        EXPECT_EQ(graph->reports, c.reports) << c.batched << c.withEdges;
        EXPECT_EQ(graph->edgeCount(), c.edgesLeft);
        EXPECT_EQ(graph->edgeWithForeignID(ForeignID(1, 2)) != nullptr, c.edgesLeft > 0);
        EXPECT_EQ(graph->vertexWithId(2), nullptr);
    }
}

TEST(GraphChanges, NothingIsReportedWhileReportingIsOff)
{
    auto graph = recordingGraph();
    // Covers single changes and batches alike; the changes themselves still take place, as the
    // count of 2 at the end shows.
    graph->setReportingChanges(false);
    add(graph.get());
    graph->beginUpdates();
    add(graph.get());
    graph->endUpdates();
    EXPECT_TRUE(graph->reports.empty());
    EXPECT_EQ(graph->vertexCount(), 2u);
}

TEST(GraphChanges, ARemovedVertexLeavesTheGraph)
{
    auto graph = newGraph();
    Vertex* a = add(graph.get());
    // The vertex is read after its removal, so it needs a reference besides the graph's.
    ObjPtr<Vertex> keep(a);
    EXPECT_EQ(a->graph(), graph.get());
    graph->removeVertex(a, true);
    EXPECT_EQ(a->graph(), nullptr);
}

// Cached answers must not outlive a change, inside a batch too.
TEST(GraphChanges, EveryChangeForgetsCachedAnswers)
{
    auto graph = graphWith(3, {{1, 2}, {2, 3}});
    Vertex* v1 = graph->vertexWithId(1);
    Vertex* v3 = graph->vertexWithId(3);
    // These two calls fill the caches with answers that the changes below make wrong.
    EXPECT_FALSE(graph->containsCycle());
    EXPECT_TRUE(graph->isReachable(v1, v3, nullptr));

    // The batch stays open through the checks, so the caches have to be dropped at each change and
    // not at endUpdates.
    graph->beginUpdates();
    // Closes 1 -> 2 -> 3 -> 1; once the edge is taken out again, the answer has to turn back to no
    // cycle.
    Edge* closing = link(graph.get(), v3, v1);
    EXPECT_TRUE(graph->containsCycle());
    ObjPtr<Edge> keep(closing);
    graph->removeEdge(closing);
    EXPECT_FALSE(graph->containsCycle());
    // Leaves 1 -> 2 alone, so the way from 1 to 3 is gone.
    graph->removeEdge(graph->edgeWithForeignID(ForeignID(2, 3)));
    EXPECT_FALSE(graph->isReachable(v1, v3, nullptr));
    graph->endUpdates();
}

TEST(GraphChanges, AReportMayChangeTheGraphAgain)
{
    struct Growing : Graph {
        int reports = 0;
        const ZFoundation::FoundationClass* getClass() const override { return &Graph::ownClass(); }
        void graphDidChange(Set* iv, Set* rv, Set* ie, Set* re) override
        {
            Graph::graphDidChange(iv, rv, ie, re);
            // Counts before it changes anything: the change below sends a second report into this
            // same method, which must find 2 here and stop, or the graph would grow without end.
            if (++reports == 1) {
                // Opens a new batch while the outer one is being reported. Its endUpdates has to
                // send a report of its own, so the outer batch must already count as closed and
                // its sets must not be reported again.
                beginUpdates();
                addVertex(adopt(createVertex(&Vertex::ownClass())).get());
                endUpdates();
            }
        }
    };
    auto graph = adopt(new Growing());
    graph->initInMemory();
    graph->beginUpdates();
    add(graph.get());
    graph->endUpdates();
    // One report for the vertex added by the test and one for the vertex added from within the
    // first.
    EXPECT_EQ(graph->reports, 2);
    EXPECT_EQ(graph->vertexCount(), 2u);
}

TEST(GraphChanges, RemovingWhatAnIteratorYields)
{
    // Graph 1 -> 2 -> 3 -> 4 and 1 -> 3; each case removes what its iterator
    // yields, from the start even when the iterator was used before.
    using Make = std::function<std::unique_ptr<ZFoundation::GenericIterator<Vertex*>>(Graph*)>;
    using MakeEdges = std::function<std::unique_ptr<ZFoundation::GenericIterator<Edge*>>(Graph*)>;
    auto edge = [](Graph* g, int64_t a, int64_t b) { return g->edgeWithForeignID(ForeignID(a, b)); };
    auto setOf = [](std::initializer_list<ZFoundation::Object*> members) {
        auto set = adopt(new Set());
        for (ZFoundation::Object* o : members)
            set->addObject(o);
        return set;
    };
    struct Case {
        const char* name;
        Make vertices;
        MakeEdges edges;
        std::vector<int64_t> verticesLeft;
        std::vector<std::pair<int64_t, int64_t>> edgesLeft;
    } cases[] = {
        {"vertices of a set",
         [&](Graph* g) {
             // The Set made here is a temporary that is let go when the lambda returns, so the
             // iterator has to keep it alive by itself. Removing 2 and 3 also takes all four
             // edges, since each has one of them as an end.
             return std::make_unique<Set::Iterator<Vertex>>(setOf({g->vertexWithId(2), g->vertexWithId(3)}).get());
         },
         {}, {1, 4}, {}},
        {"every vertex through the graph's own iterator",
         [](Graph* g) { return std::unique_ptr<VertexIterator>(g->vertexIterator()); }, {}, {}, {}},
        {"edges of a set", {},
         [&](Graph* g) {
             return std::make_unique<Set::Iterator<Edge>>(setOf({edge(g, 1, 2), edge(g, 3, 4)}).get());
         },
         {1, 2, 3, 4}, {{1, 3}, {2, 3}}},
        {"a vertex's outgoing edges through its own table", {},
         [](Graph* g) { return std::unique_ptr<EdgeIterator>(g->outgoingEdgesIterator(g->vertexWithId(1))); },
         {1, 2, 3, 4}, {{2, 3}, {3, 4}}},
        {"every edge through the graph's own iterator", {},
         [](Graph* g) { return std::unique_ptr<EdgeIterator>(g->edgeIterator()); }, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = recordingGraph();
        // In a new graph these get the identifiers 1 to 4, which the cases rely on.
        for (int i = 0; i < 4; ++i)
            add(graph.get());
        for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {1, 3}})
            link(graph.get(), graph->vertexWithId(a), graph->vertexWithId(b));
        if (c.vertices) {
            auto it = c.vertices(graph.get());
            // Runs the iterator to its end first, so a removal that merely carried on from there
            // would find nothing.
            while (it->next()) {
            }
            graph->removeVertices(*it);
        } else {
            auto it = c.edges(graph.get());
            while (it->next()) {
            }
            // With the graph's own iterators, or a vertex's table, the removal shrinks the very
            // collection being walked, so it must not lose its place. For vertex 1 it takes 1 -> 2
            // and 1 -> 3 and leaves the other two.
            graph->removeEdges(*it);
        }
        std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
        std::vector<int64_t> ids;
        while (vertices->next())
            ids.push_back(vertices->current()->identifier());
        // Sorted, here and for the edges below, because the iterators promise no order.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.verticesLeft);
        std::vector<std::pair<int64_t, int64_t>> ends;
        uint64_t outgoing = 0, incoming = 0;
        std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
        while (edges->next())
            ends.emplace_back(edges->current()->source()->identifier(), edges->current()->target()->identifier());
        std::sort(ends.begin(), ends.end());
        EXPECT_EQ(ends, c.edgesLeft);
        // The per-vertex tables agree with the edges left.
        for (int64_t id : ids) {
            // Each edge left counts once at its source and once at its target, so both sums must
            // equal the number of edges. With 1 -> 3 and 2 -> 3 left, the outgoing sum is 1 + 1
            // and the incoming sum is 2, all at vertex 3. A table still holding a removed edge
            // would make its sum too large.
            outgoing += graph->outgoingEdgesCount(graph->vertexWithId(id));
            incoming += graph->incomingEdgesCount(graph->vertexWithId(id));
        }
        EXPECT_EQ(outgoing, ends.size());
        EXPECT_EQ(incoming, ends.size());
    }
}
