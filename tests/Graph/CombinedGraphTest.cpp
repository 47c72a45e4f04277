/*
 * Checks two views of a graph's edges: CombinedGraph, which lays sets of added and removed members
 * over a base graph, and GraphOptimizationCache, which keeps its own record of each vertex's
 * incoming and outgoing edges. Edge changes made through either view leave the base graph as it
 * was. The table tests run their steps in order on one object and turn both sides of each vertex
 * into text, so that counts, yes-or-no answers and iterators are compared together.
 */
#include "support/GraphFixtures.h"

#include "Graph/CombinedGraph.h"
#include "Graph/GraphOptimizationCache.h"
#include "Graph/ImaginaryEdge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace GraphTest;
using ZFoundation::Object;
using ZFoundation::Set;

TEST(CombinedGraph, EmptyBaseAndOneAddedEdge)
{
    auto base = newGraph();
    // Each of the four sets may be null, which stands for no change of that kind.
    CombinedGraph empty(base.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(empty.isEmpty());

    // Creating a vertex does not add it to the graph, so the view below counts no vertices, yet it
    // counts the edge and finds it at both ends.
    auto a = adopt(base->createVertex(&Vertex::ownClass()));
    auto b = adopt(base->createVertex(&Vertex::ownClass()));
    auto edge = adopt(base->createEdge(&Edge::ownClass(), a.get(), b.get()));
    auto added = adopt(new Set(static_cast<Object*>(edge.get())));
    CombinedGraph one(base.get(), nullptr, nullptr, added.get(), nullptr);
    EXPECT_FALSE(one.isEmpty());
    EXPECT_EQ(one.vertexCount(), 0u);
    EXPECT_EQ(one.edgeCount(), 1u);
    EXPECT_TRUE(one.hasOutgoingEdges(a.get()));
    EXPECT_EQ(one.incomingEdgesCount(b.get()), 1u);
}

TEST(CombinedGraph, AddsAndRemovesOverTheBase)
{
    auto base = graphWith(3, {{1, 2}, {2, 3}});
    Vertex* v1 = base->vertexWithId(1);
    Vertex* v2 = base->vertexWithId(2);
    Vertex* v3 = base->vertexWithId(3);
    auto extra = adopt(base->createVertex(&Vertex::ownClass())); // identifier 4, not in the base
    auto shortcut = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(v1, v3));
    auto addedVertices = adopt(new Set(static_cast<Object*>(extra.get())));
    auto removedVertices = adopt(new Set(static_cast<Object*>(v2)));
    auto addedEdges = adopt(new Set(static_cast<Object*>(shortcut.get())));
    auto removedEdges = adopt(new Set(static_cast<Object*>(base->edgeWithForeignID(ForeignID(1, 2)))));
    CombinedGraph combined(base.get(), addedVertices.get(), removedVertices.get(), addedEdges.get(), removedEdges.get());

    // Three in the base, less vertex 2, plus vertex 4.
    EXPECT_EQ(combined.vertexCount(), 3u);
    EXPECT_EQ(combined.vertexWithId(2), nullptr);
    EXPECT_EQ(combined.vertexWithId(4), extra.get());
    // The removed vertex's remaining edge stays; edges are not filtered by their ends.
    EXPECT_EQ(combined.edgeCount(), 2u);
    // Two edges are left: 2 -> 3 from the base and the added 1 -> 3. So v1 has one outgoing edge
    // and v3 two incoming ones.
    EXPECT_TRUE(combined.hasOutgoingEdges(v2));
    EXPECT_EQ(combined.outgoingEdgesCount(v1), 1u);
    EXPECT_EQ(combined.incomingEdgesCount(v3), 2u);
    // Null here does not mean that there are no edges: v1 has one, and 2 -> 3 is still in the
    // view. Lookups by Set, by first edge, by key and by connection are not answered from the
    // combined edges, so callers must use the counts and iterators.
    EXPECT_EQ(combined.outgoingEdges(v1), nullptr);
    EXPECT_EQ(combined.firstOutgoingEdge(v1), nullptr);
    EXPECT_EQ(combined.edgeWithForeignID(ForeignID(2, 3)), nullptr);
    EXPECT_FALSE(combined.areConnected(v2, v3));
    // The base is untouched.
    EXPECT_EQ(base->vertexCount(), 3u);
    EXPECT_EQ(base->edgeCount(), 2u);

    // Takes back an edge that came from the added set, which leaves v1 with nothing going out.
    combined.removeEdge(shortcut.get());
    EXPECT_EQ(combined.outgoingEdgesCount(v1), 0u);
    EXPECT_FALSE(combined.hasOutgoingEdges(v1));
    // A vertex without outgoing edges gives a null iterator, not an empty one, so callers have to
    // test it before calling next().
    EXPECT_EQ(std::unique_ptr<EdgeIterator>(combined.outgoingEdgesIterator(v3)), nullptr);
    // This edge belongs to the base but was in the removed set; adding it makes it visible again,
    // beside 2 -> 3.
    combined.addEdge(base->edgeWithForeignID(ForeignID(1, 2)));
    EXPECT_EQ(combined.edgeCount(), 2u);
    std::unique_ptr<EdgeIterator> out(combined.outgoingEdgesIterator(v1));
    ASSERT_TRUE(out && out->next());
    EXPECT_EQ(out->current()->target(), v2);
}

TEST(CombinedGraph, AVertexBothAddedAndRemovedIsAbsent)
{
    auto base = graphWith(1, {});
    Vertex* v1 = base->vertexWithId(1);
    auto both = adopt(new Set(static_cast<Object*>(v1)));
    // The same set is passed as added and as removed; removal wins, so the base's one vertex is
    // gone.
    CombinedGraph combined(base.get(), both.get(), both.get(), nullptr, nullptr);
    EXPECT_EQ(combined.vertexCount(), 0u);
}

namespace {

// "a>b" of each edge an iterator yields (an imaginary edge marked *), sorted;
// "" for no iterator.
std::string listed(EdgeIterator* iterator)
{
    // Takes ownership of the iterator, so callers can pass the result of an iterator method
    // straight in.
    std::unique_ptr<EdgeIterator> owned(iterator);
    std::vector<std::string> texts;
    while (owned && owned->next()) {
        Edge* e = owned->current();
        texts.push_back(std::to_string(e->source()->identifier()) + ">" + std::to_string(e->target()->identifier()) +
                        (e->getClass() == &ImaginaryEdge::ownClass() ? "*" : ""));
    }
    // Sorted as text, so the expected strings do not depend on the order in which edges are
    // yielded.
    std::sort(texts.begin(), texts.end());
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : " ") + t;
    return out;
}

// One side of every vertex 1..3: "count has edges" per vertex, joined by " | ".
template <class Graphish>
std::string sides(const Graphish& graph, Graph* base, bool incoming)
{
    // Works for any type with these count, has and iterator methods. The vertices come from the
    // base graph, since the type passed in need not offer a lookup. A vertex with edges to 2 and 3
    // gives "2 1 1>2 1>3"; one with none gives "0 0 " with its trailing space, which is why the
    // expected strings show two spaces before a bar.
    std::string out;
    for (int64_t id = 1; id <= 3; ++id) {
        Vertex* v = base->vertexWithId(id);
        uint64_t count = incoming ? graph.incomingEdgesCount(v) : graph.outgoingEdgesCount(v);
        bool has = incoming ? graph.hasIncomingEdges(v) : graph.hasOutgoingEdges(v);
        std::string edges = listed(incoming ? graph.incomingEdgesIterator(v) : graph.outgoingEdgesIterator(v));
        out += (id > 1 ? " | " : "") + std::to_string(count) + " " + std::to_string(has) + " " + edges;
    }
    return out;
}

// A step of a table test and the sides it leaves.
struct SidesCase {
    const char* step;
    // Runs before the sides are read, on what the earlier steps left behind; the cases cannot be
    // reordered or run alone.
    std::function<void()> change;
    const char* incoming;
    const char* outgoing;
};

} // namespace

TEST(CombinedGraph, BothSidesOfEveryVertexFollowEachEdgeChange)
{
    // Base 1 -> 2 -> 3 and 1 -> 3; the view removes 1 -> 3 and adds the imaginary 3 -> 1.
    auto base = graphWith(3, {{1, 2}, {2, 3}, {1, 3}});
    Edge* oneThree = base->edgeWithForeignID(ForeignID(1, 3));
    auto back = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(base->vertexWithId(3), base->vertexWithId(1)));
    auto added = adopt(new Set(static_cast<Object*>(back.get())));
    auto removed = adopt(new Set(static_cast<Object*>(oneThree)));
    CombinedGraph combined(base.get(), nullptr, nullptr, added.get(), removed.get());
    // Removing 2 -> 3 empties vertex 3's incoming side and vertex 2's outgoing side. Adding 1 ->
    // 3, so far hidden by the removed set, then gives vertex 1 two outgoing edges.
    SidesCase cases[] = {
        {"as built", [] {}, "1 1 3>1* | 1 1 1>2 | 1 1 2>3", "1 1 1>2 | 1 1 2>3 | 1 1 3>1*"},
        {"an edge removed", [&] { combined.removeEdge(base->edgeWithForeignID(ForeignID(2, 3))); },
         "1 1 3>1* | 1 1 1>2 | 0 0 ", "1 1 1>2 | 0 0  | 1 1 3>1*"},
        {"an edge added", [&] { combined.addEdge(oneThree); }, "1 1 3>1* | 1 1 1>2 | 1 1 1>3",
         "2 1 1>2 1>3 | 0 0  | 1 1 3>1*"},
    };
    for (const SidesCase& c : cases) {
        c.change();
        EXPECT_EQ(sides(combined, base.get(), true), c.incoming) << c.step;
        EXPECT_EQ(sides(combined, base.get(), false), c.outgoing) << c.step;
    }
}

TEST(GraphOptimizationCache, BothSidesThroughAddRemoveClearAndRebuild)
{
    auto graph = graphWith(3, {{1, 2}, {2, 3}, {1, 3}});
    GraphOptimizationCache cache(graph.get());
    // The second step takes 1 -> 3 out of the cache alone, while the graph keeps it. That is why
    // the rebuild at the end brings it back, along with the 3 -> 1 added to both in between.
    SidesCase cases[] = {
        {"built from the graph", [] {}, "0 0  | 1 1 1>2 | 2 1 1>3 2>3", "2 1 1>2 1>3 | 1 1 2>3 | 0 0 "},
        {"an edge removed", [&] { cache.removeEdge(graph->edgeWithForeignID(ForeignID(1, 3))); },
         "0 0  | 1 1 1>2 | 1 1 2>3", "1 1 1>2 | 1 1 2>3 | 0 0 "},
        {"an edge added",
         [&] {
             auto edge = adopt(graph->createEdge(&Edge::ownClass(), graph->vertexWithId(3), graph->vertexWithId(1)));
             // The edge goes into the graph as well as the cache; without this the rebuild would
             // not find 3 -> 1.
             graph->addEdge(edge.get());
             cache.addEdge(edge.get());
         },
         "1 1 3>1 | 1 1 1>2 | 1 1 2>3", "1 1 1>2 | 1 1 2>3 | 1 1 3>1"},
        {"cleared", [&] { cache.clear(); }, "0 0  | 0 0  | 0 0 ", "0 0  | 0 0  | 0 0 "},
        {"rebuilt from the graph", [&] { cache.rebuild(); }, "1 1 3>1 | 1 1 1>2 | 2 1 1>3 2>3",
         "2 1 1>2 1>3 | 1 1 2>3 | 1 1 3>1"},
    };
    for (const SidesCase& c : cases) {
        c.change();
        EXPECT_EQ(sides(cache, graph.get(), true), c.incoming) << c.step;
        EXPECT_EQ(sides(cache, graph.get(), false), c.outgoing) << c.step;
    }
}
