// The search for connections through hidden vertices: the spelled-out cases,
// and random graphs against the plain rule checked pair by pair.

#include "Graph/GraphAlgorithms.h"
#include "Graph/ImaginaryEdgeSearch.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace GraphTest;

namespace {

using Pair = std::pair<int64_t, int64_t>;

// The vertices not hidden, in a table and in a list.
struct Visible {
    // The table answers membership for the reachability rule, while the list is what the search
    // takes and fixes the order in which vertices are handed over.
    VertexHashTable table;
    std::vector<Vertex*> list;
    Visible(const Graph* graph, const std::set<int64_t>& hidden)
    {
        std::unique_ptr<VertexIterator> all(graph->vertexIterator());
        while (all->next())
            if (!hidden.count(all->current()->identifier())) {
                table.add(all->current());
                list.push_back(all->current());
            }
    }
};

// Runs the search and turns its pairs of vertices into pairs of identifiers, source first, so that
// they compare with expected values whatever order they were found in.
std::set<Pair> search(const Graph* graph, const std::set<int64_t>& hidden)
{
    Visible visible(graph, hidden);
    std::set<Pair> found;
    for (auto [a, b] : ImaginaryEdgeSearch::run(graph, visible.list)) {
        EXPECT_TRUE(visible.table.containsObject(a) && visible.table.containsObject(b));
        // A set would silently swallow a repeated pair, so the result of the insertion is checked:
        // the search must report a pair once.
        EXPECT_TRUE(found.emplace(a->identifier(), b->identifier()).second) << "twice";
    }
    return found;
}

// Every ordered pair, as the rule reads.
std::set<Pair> pairByPair(const Graph* graph, const std::set<int64_t>& hidden)
{
    // Serves as the slow reference for search(). A pair counts when the two vertices differ, no
    // direct edge joins them in either direction, and a path from a to b exists whose inner
    // vertices are outside the visible table. Both orders of a pair are tried, since reachability
    // has a direction.
    Visible visible(graph, hidden);
    std::set<Pair> found;
    for (Vertex* a : visible.list)
        for (Vertex* b : visible.list)
            if (a != b && !graph->areConnected(a, b) &&
                isReachableThroughOutsideVertices(graph, a, b, &visible.table))
                found.emplace(a->identifier(), b->identifier());
    return found;
}

// One hand-written graph with its answer. Vertices are numbered from 1 to vertexCount, and both
// edges and expected pairs are written source first.
struct Case {
    const char* name;
    int vertexCount;
    std::vector<std::pair<int, int>> edges;
    std::set<int64_t> hidden;
    std::set<Pair> expected;
};

TEST(ImaginaryEdgeSearch, Cases)
{
    // In the second case the path is 1, 4, 2, 5, 3 with 4 and 5 hidden. From 1 the walk passes 4
    // and stops at visible 2, and from 2 it passes 5 and stops at 3, giving (1, 2) and (2, 3) but
    // not (1, 3). In the fan, 1 and 2 both enter 4 and reach 3 through 5, while 6 leads nowhere.
    const Case cases[] = {
        {"one hidden vertex between two visible", 3, {{1, 3}, {3, 2}}, {3}, {{1, 2}}},
        {"a path through a visible vertex counts once per hop", 5, {{1, 4}, {4, 2}, {2, 5}, {5, 3}}, {4, 5},
         {{1, 2}, {2, 3}}},
        {"both directions", 4, {{1, 3}, {3, 2}, {2, 4}, {4, 1}}, {3, 4}, {{1, 2}, {2, 1}}},
        {"a direct edge the other way suppresses it", 3, {{2, 1}, {1, 3}, {3, 2}}, {3}, {}},
        {"a path ends at the first visible vertex", 5, {{1, 3}, {3, 2}, {2, 5}, {5, 4}}, {3, 5},
         {{1, 2}, {2, 4}}},
        {"nothing hidden", 3, {{1, 2}, {2, 3}}, {}, {}},
        {"a hidden dead end", 3, {{1, 3}}, {3}, {}},
        {"a hidden cycle leads out", 5, {{1, 3}, {3, 4}, {4, 5}, {5, 3}, {5, 2}}, {3, 4, 5}, {{1, 2}}},
        {"a loop back to the start is no edge", 2, {{1, 2}, {2, 1}}, {2}, {}},
        {"a hidden fan", 6, {{1, 4}, {2, 4}, {4, 5}, {5, 3}, {4, 6}}, {4, 5, 6}, {{1, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        auto graph = graphWith(c.vertexCount, c.edges);
        EXPECT_EQ(search(graph.get(), c.hidden), c.expected) << c.name;
        // The reference is held to the same written answers, which is what gives the random
        // comparison below its worth: two methods agreeing with each other could still share a
        // mistake.
        EXPECT_EQ(pairByPair(graph.get(), c.hidden), c.expected) << c.name << " (rule)";
    }
}

// Vertices 1..n with up to `tries` distinct random edges; each vertex is
// hidden with chance 1 in `hideOneIn`.
struct RandomCase {
    std::vector<std::pair<int, int>> edges;
    std::set<int64_t> hidden;
    // Edges are drawn before hidden vertices from the same generator, so changing the number or
    // order of draws changes this case and those built after it. hideOneIn must not be zero, as it
    // is used as a divisor.
    RandomCase(std::mt19937& random, int n, int tries, unsigned hideOneIn)
    {
        std::uniform_int_distribution<int> pick(1, n);
        std::set<Pair> used;
        for (int i = 0; i < tries; ++i) {
            int a = pick(random), b = pick(random);
            // Self loops and repeats are dropped without another try, so there may be fewer edges
            // than tries. Draws of (3, 3), (1, 2), (1, 2), (2, 1) leave two edges, because
            // opposite directions count as distinct.
            if (a != b && used.emplace(a, b).second)
                edges.emplace_back(a, b);
        }
        for (int v = 1; v <= n; ++v)
            if (random() % hideOneIn == 0)
                hidden.insert(v);
    }
};

TEST(ImaginaryEdgeSearch, RandomGraphsFollowTheRule)
{
    // The fixed seed repeats the same graphs from run to run with the same standard library, so a
    // reported round number is enough to find a failing case again.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Sizes go from 4 to 33 vertices, with one, two or three tries per vertex. Round 31, for
        // example, has 5 vertices and 10 tries.
        int n = 4 + round % 30;
        RandomCase c(random, n, n * (1 + round % 3), 3);
        auto graph = graphWith(n, c.edges);
        EXPECT_EQ(search(graph.get(), c.hidden), pairByPair(graph.get(), c.hidden)) << "round " << round;
    }
}

// The graph seen only through the interface, so the search takes iterators.
class InterfaceOnly : public IGraph {
public:
    // Keeps a plain pointer without owning the graph, so the graph must outlive this object.
    // Nothing is copied: edges added or removed later show through at once.
    explicit InterfaceOnly(const Graph* graph) : _g(graph) {}
    bool isEmpty() const override { return _g->isEmpty(); }
    uint64_t vertexCount() const override { return _g->vertexCount(); }
    VertexIterator* vertexIterator() const override { return _g->vertexIterator(); }
    Vertex* vertexWithId(int64_t id) const override { return _g->vertexWithId(id); }
    uint64_t edgeCount() const override { return _g->edgeCount(); }
    EdgeIterator* edgeIterator() const override { return _g->edgeIterator(); }
    Edge* edgeWithForeignID(ForeignID key) const override { return _g->edgeWithForeignID(key); }
    bool hasIncomingEdges(const Vertex* v) const override { return _g->hasIncomingEdges(v); }
    uint64_t incomingEdgesCount(const Vertex* v) const override { return _g->incomingEdgesCount(v); }
    bool hasOutgoingEdges(const Vertex* v) const override { return _g->hasOutgoingEdges(v); }
    uint64_t outgoingEdgesCount(const Vertex* v) const override { return _g->outgoingEdgesCount(v); }
    // The pointer is passed on untouched, so whatever the caller owes for a Set or an iterator
    // from the graph it owes here as well.
    ZFoundation::Set* incomingEdges(const Vertex* v) const override { return _g->incomingEdges(v); }
    ZFoundation::Set* outgoingEdges(const Vertex* v) const override { return _g->outgoingEdges(v); }
    Edge* firstIncomingEdge(const Vertex* v) const override { return _g->firstIncomingEdge(v); }
    Edge* firstOutgoingEdge(const Vertex* v) const override { return _g->firstOutgoingEdge(v); }
    EdgeIterator* outgoingEdgesIterator(const Vertex* v) const override { return _g->outgoingEdgesIterator(v); }
    EdgeIterator* incomingEdgesIterator(const Vertex* v) const override { return _g->incomingEdgesIterator(v); }
    bool areConnected(const Vertex* a, const Vertex* b) const override { return _g->areConnected(a, b); }

private:
    const Graph* _g;
};

// A Graph's edges are read from arrays it keeps between changes; the
// answer, order included, is the one its iterators give: as built, with
// edges through a vertex outside the graph, and after edges are removed.
TEST(ImaginaryEdgeSearch, GraphAnswersInIteratorOrder)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        int n = 30 + round;
        RandomCase c(random, n, n * 2, 2);
        auto graph = graphWith(n, c.edges);
        InterfaceOnly plain(graph.get());
        // Built once, before the outside vertex and its edges exist. The list stays usable for the
        // whole round because later steps change edges, not the graph's own vertices.
        Visible visible(graph.get(), c.hidden);
        auto compare = [&](const char* step) {
            auto direct = ImaginaryEdgeSearch::run(graph.get(), visible.list);
            // Two empty answers would be equal and prove nothing, so a non-empty one is required
            // too.
            EXPECT_FALSE(direct.empty()) << step << ", round " << round;
            // These are vectors, so equality covers the order of the pairs as well as their
            // presence.
            EXPECT_EQ(direct, ImaginaryEdgeSearch::run(&plain, visible.list)) << step << ", round " << round;
            return direct;
        };
        compare("as built");
        // Visible 1 and 2 join through a hidden vertex and the outside one,
        // which is read as hidden since a hidden vertex leads to it.
        ASSERT_FALSE(c.hidden.empty());
        // Created by the graph but never passed to addVertex, so it is neither among the graph's
        // vertices nor in the visible list; edges alone lead to it.
        auto outside = adopt(graph->createVertex(&Vertex::ownClass()));
        Vertex* one = graph->vertexWithId(1);
        Vertex* two = graph->vertexWithId(2);
        Vertex* hidden = graph->vertexWithId(*c.hidden.rbegin());
        // Builds the chain 1, hidden, outside, 2 edge by edge. The graph has already been searched
        // once, so arrays kept from that search must not be used unchanged for the next one.
        for (auto [source, target] : {std::pair{one, hidden}, std::pair{hidden, outside.get()}, std::pair{outside.get(), two}})
            graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), source, target)).get());
        auto withOutside = compare("with an outside vertex");
        // The pair is expected only if 1 and 2 are both visible and not joined directly, since
        // random edges and hiding may have settled either otherwise.
        if (!c.hidden.count(1) && !c.hidden.count(2) && !graph->areConnected(one, two)) {
            EXPECT_NE(std::find(withOutside.begin(), withOutside.end(), std::pair{one, two}), withOutside.end())
                << "round " << round;
        }
        for (int removed = 0; removed < n / 2; ++removed) {
            // Holds the edge beyond the inner block, so that the iterator is destroyed before the
            // graph changes and the edge is still alive when it is removed.
            ObjPtr<Edge> first;
            {
                std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
                ASSERT_TRUE(edges->next());
                first = ObjPtr<Edge>(edges->current());
            }
            graph->removeEdge(first.get());
        }
        // Written out instead of calling compare, which demands a non-empty answer: with 15 to 24
        // edges removed, none of the hidden paths need be left.
        auto direct = ImaginaryEdgeSearch::run(graph.get(), visible.list);
        EXPECT_EQ(direct, ImaginaryEdgeSearch::run(&plain, visible.list)) << "after removals, round " << round;
    }
}

} // namespace
