/*
 * Compares the graph's topological orders and levels with a slow reference, and the queues behind
 * them with simpler structures that must hand items out alike. The reference removes edges one by
 * one from a copy of the graph and takes ready vertices from a Set through proxies, so ties
 * between ready vertices are settled by Set::popObject, and the fast code has to settle them the
 * same way. Random graphs and random pushes and pops come from generators with fixed seeds, which
 * makes failures repeatable. Other tests change the graph between calls, or ask from several
 * threads, to show that kept results are renewed.
 */
#include "support/GraphFixtures.h"

#include "Graph/GraphAlgorithms.h"
#include "Graph/PopOrderQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

using namespace GraphTest;
using ZFoundation::Array;
using ZFoundation::Object;
using ZFoundation::Set;

namespace {

using Ids = std::vector<int64_t>;
using Levels = std::vector<Ids>;

// Stands for a vertex in a Set under the hash that decides orders: 0 for a
// stored vertex, its identifier otherwise.
class OrderProxy : public Object {
public:
    explicit OrderProxy(Vertex* v) : vertex(v) {}
    // Since the class reported is Vertex's, isEqual recognises another proxy by dynamic_cast and
    // not by getClass.
    const ZFoundation::FoundationClass* getClass() const override { return &Vertex::ownClass(); }
    // Stored vertices thus share one bucket whatever their identifiers, and equality by vertex
    // pointer is what keeps them apart there.
    uint64_t hash() const override { return vertex->row() ? 0 : static_cast<uint64_t>(vertex->identifier()); }
    bool isEqual(const Object* other) const override
    {
        // A null or foreign object makes the cast give null, and the answer is false.
        auto* p = dynamic_cast<const OrderProxy*>(other);
        return p && p->vertex == vertex;
    }
    // Not retained: the vertex must outlive the proxy.
    Vertex* vertex;
};

// Kahn's algorithm step by step on a working copy, with the ready vertices
// in a Set taken by popObject.
Ids referenceOrder(Graph* graph)
{
    auto ready = adopt(new Set());
    // Sources are found by elimination: a vertex that is the target of no edge starts out ready. A
    // self-loop makes its vertex a target, so that vertex does not start.
    std::unordered_set<const Vertex*> targets;
    std::unique_ptr<EdgeIterator> allEdges(graph->edgeIterator());
    while (allEdges->next())
        targets.insert(allEdges->current()->target());
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices->next())
        if (!targets.count(vertices->current()))
            ready->addObject(adopt(new OrderProxy(vertices->current())).get());
    // Edges are removed from the copy, so the graph asked stays whole. The proxies go on pointing
    // at the original's vertices, and the identifier links the two.
    auto work = adopt(graph->copy(false));
    Ids result;
    while (!ready->isEmpty()) {
        // popObject hands over its reference, which adopt takes and releases at the end of the
        // round.
        auto proxy = adopt(static_cast<OrderProxy*>(ready->popObject()));
        result.push_back(proxy->vertex->identifier());
        Vertex* w = work->vertexWithId(proxy->vertex->identifier());
        if (!work->hasOutgoingEdges(w))
            continue;
        auto out = adopt(work->outgoingEdges(w));
        for (Object* o : *out) {
            auto* e = static_cast<Edge*>(o);
            Vertex* t = e->target();
            work->removeEdge(e);
            // Tested after the removal, so a vertex becomes ready once, with its last incoming
            // edge. In the diamond 1→2, 1→3, 2→4, 3→4, taking 3 leaves 4 with one edge and taking
            // 2 then frees it. Vertices on a cycle never get this far: with 1→2, 2→1, 3→1 the
            // result is just 3.
            if (!work->hasIncomingEdges(t))
                ready->addObject(adopt(new OrderProxy(graph->vertexWithId(t->identifier()))).get());
        }
    }
    return result;
}

// The graph returns a new reference; adopt releases it once the identifiers have been copied out.
Ids order(Graph* graph) { return identifiers(adopt(graph->topologicalOrder()).get()); }
Levels levels(Graph* graph) { return levelIdentifiers(adopt(graph->topologicalLevels()).get()); }

// A random graph on `n` in-memory vertices (ids 1..n, added in a shuffled
// order) with about `edgesPerVertex` edges each; forwards edges only unless
// `cycles`.
ObjPtr<Graph> randomGraph(std::mt19937& random, int n, double edgesPerVertex, bool cycles, bool stored)
{
    auto graph = newGraph();
    std::vector<int64_t> ids(n);
    for (int i = 0; i < n; ++i)
        ids[i] = i + 1;
    // Shuffled so that the order in which the graph holds its vertices differs from the order of
    // their identifiers.
    std::shuffle(ids.begin(), ids.end(), random);
    // One longer than n so that identifiers index it directly; slot 0 stays unused.
    std::vector<Vertex*> byId(n + 1);
    for (int64_t id : ids) {
        Vertex* v = stored ? addStoredVertex(graph.get(), id) : nullptr;
        if (!v) {
            auto made = adopt((new Vertex())->initInMemory());
            made->setIdentifier(id);
            graph->addVertex(made.get());
            // The raw pointer stays valid after made goes out of scope because the graph holds the
            // vertex by then.
            v = made.get();
        }
        byId[id] = v;
    }
    std::uniform_int_distribution<int> pick(1, n);
    // The number of draws, rounded down: 30 vertices at 1.5 make 45. A draw with equal ends is
    // skipped and not repeated, so the graph can have fewer edges.
    int edgeCount = static_cast<int>(n * edgesPerVertex);
    for (int i = 0; i < edgeCount; ++i) {
        int a = pick(random);
        int b = pick(random);
        if (a == b)
            continue;
        // Pointing each edge from the lower identifier to the higher one rules out cycles: a draw
        // of 7 and 3 becomes 3→7.
        if (!cycles && a > b)
            std::swap(a, b);
        if (stored)
            addStoredEdge(graph.get(), byId[a], byId[b]);
        else
            graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), byId[a], byId[b])).get());
    }
    return graph;
}

} // namespace

TEST(GraphOrderings, ExamplesOfOrdersAndLevels)
{
    struct Case {
        const char* what;
        int vertices;
        std::vector<std::pair<int, int>> edges;
        // Of in-memory vertices ready together, the higher identifier comes first in these small
        // graphs, so the diamond gives 1, 3, 2, 4. Vertices on a cycle, or reached from one, are
        // missing.
        Ids order;
        // The identifiers within a level are listed in rising order, unlike those of the order
        // above.
        Levels levels;
        Ids sources;
    } cases[] = {
        {"no edges", 3, {}, {3, 2, 1}, {{1, 2, 3}}, {1, 2, 3}},
        {"chain", 3, {{1, 2}, {2, 3}}, {1, 2, 3}, {{1}, {2}, {3}}, {1}},
        {"diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {1, 3, 2, 4}, {{1}, {2, 3}, {4}}, {1}},
        {"cycle fed from outside", 3, {{1, 2}, {2, 1}, {3, 1}}, {3}, {{3}}, {3}},
        {"empty graph", 0, {}, {}, {}, {}},
        {"self-loop", 2, {{1, 1}, {1, 2}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // In the self-loop case vertex 1 waits for itself and 2 waits for 1, so there is no source
        // and both results are empty.
        auto graph = graphWith(c.vertices, c.edges);
        EXPECT_EQ(order(graph.get()), c.order) << c.what;
        EXPECT_EQ(levels(graph.get()), c.levels) << c.what;
        EXPECT_EQ(identifiers(adopt(graph->sourceVertices()).get()), c.sources) << c.what;
        // The graph asked keeps everything.
        EXPECT_EQ(graph->vertexCount(), uint64_t(c.vertices)) << c.what;
        EXPECT_EQ(graph->edgeCount(), c.edges.size()) << c.what;
    }
}

TEST(GraphOrderings, OrdersReturnTheGraphsOwnVertices)
{
    auto graph = graphWith(2, {{1, 2}});
    auto result = adopt(graph->topologicalOrder());
    // Compared by address: an equal copy of the vertex would not do.
    EXPECT_EQ(result->objectAtIndex(0), graph->vertexWithId(1));
    auto levelSets = adopt(graph->topologicalLevels());
    EXPECT_TRUE(static_cast<Set*>(levelSets->objectAtIndex(1))->containsObject(graph->vertexWithId(2)));
}

TEST(GraphOrderings, OrdersKeepTheirVerticesAfterTheGraphLetsThemGo)
{
    auto graph = graphWith(4, {{1, 2}, {1, 3}, {3, 4}});
    auto result = adopt(graph->topologicalOrder());
    auto levelSets = adopt(graph->topologicalLevels());
    Ids expectedOrder = identifiers(result.get());
    Levels expectedLevels = levelIdentifiers(levelSets.get());
    // After this loop and the reset below, the array and the level sets are what the test still
    // holds, so they must own references to their vertices.
    for (int64_t id = 1; id <= 4; ++id)
        graph->removeVertex(graph->vertexWithId(id), true);
    graph.reset();
    EXPECT_EQ(identifiers(result.get()), expectedOrder);
    EXPECT_EQ(levelIdentifiers(levelSets.get()), expectedLevels);
    // Changed results keep what they hold.
    result->removeObjectAtIndex(0);
    // Level 1 is {2, 3}. Taking one out must leave the other, and must not disturb level 2, which
    // is {4}.
    auto* second = static_cast<Set*>(levelSets->objectAtIndex(1));
    second->removeObject(second->anyObject());
    EXPECT_EQ(identifiers(result.get()), Ids(expectedOrder.begin() + 1, expectedOrder.end()));
    EXPECT_EQ(second->count(), 1u);
    EXPECT_EQ(levelIdentifiers(levelSets.get())[2], expectedLevels[2]);
}

TEST(GraphOrderings, ThreadsAskingAtOnceGetTheSameOrders)
{
    std::mt19937 random(5);
    auto graph = randomGraph(random, 2000, 1.5, false, false);
    // Called for its effect alone: it gives the graph something to keep, which the removal below
    // then makes stale.
    order(graph.get());
    // A change drops the kept arrays, so the threads race to make them.
    graph->removeVertex(graph->vertexWithId(1), true);
    // Sized before the threads start, so that each thread writes to its own element and nothing
    // moves under it. No lock is needed.
    std::vector<Ids> orders(4);
    std::vector<Levels> levelLists(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < orders.size(); ++i)
        threads.emplace_back([&, i] {
            orders[i] = order(graph.get());
            levelLists[i] = levels(graph.get());
        });
    for (std::thread& t : threads)
        t.join();
    // The expected results come from a copy, so they do not rest on anything the racing threads
    // left in the graph.
    auto fresh = adopt(graph->copy(false));
    Ids expectedOrder = referenceOrder(fresh.get());
    Levels expectedLevels = levels(fresh.get());
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i], expectedOrder);
        EXPECT_EQ(levelLists[i], expectedLevels);
    }
}

TEST(GraphOrderings, StoredVerticesComeOutLastInFirstOut)
{
    // Stored vertices hash to 0 in the reference, so these three fall into one bucket and their
    // identifiers play no part in the order.
    auto graph = newGraph();
    for (int64_t id : {10, 20, 30})
        addStoredVertex(graph.get(), id);
    // Vertex-table order is 10, 20, 30; the last one queued is taken first.
    EXPECT_EQ(order(graph.get()), (Ids{30, 20, 10}));
    EXPECT_EQ(order(graph.get()), referenceOrder(graph.get()));
}

// The order must be exactly that of the step-by-step algorithm, including
// identifiers past the Set's bucket count and colliding edge buckets.
TEST(GraphOrderings, MatchesTheStepByStepAlgorithmOnRandomGraphs)
{
    // One generator serves the cases in turn, so adding or changing a case also changes the graphs
    // of those after it.
    std::mt19937 random(7);
    struct Case {
        int vertices;
        double edgesPerVertex;
        // With cycles the order is partial, and both sides must leave out the same vertices.
        bool cycles;
        bool stored;
    } cases[] = {
        {30, 1.5, false, false}, {200, 1.5, false, false}, {200, 3, true, false},
        {20000, 1.2, false, false}, {300, 2, false, true}, {300, 2, true, true},
    };
    for (const Case& c : cases) {
        auto graph = randomGraph(random, c.vertices, c.edgesPerVertex, c.cycles, c.stored);
        EXPECT_EQ(order(graph.get()), referenceOrder(graph.get()))
            << c.vertices << " vertices, cycles " << c.cycles << ", stored " << c.stored;
    }
}

// The graph keeps what the orderings read between calls: every kind of
// change must be seen by the next call, also inside a batch.
TEST(GraphOrderings, OrdersFollowEveryChangeBetweenCalls)
{
    std::mt19937 random(23);
    auto graph = randomGraph(random, 300, 1.5, false, false);
    // Picks a vertex by a random number of steps. next runs before n is tested, so n = 0 gives the
    // first vertex and n = 2 the third. The graph must not be empty, or the upper bound would wrap
    // around.
    auto someVertex = [&] {
        std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
        std::uniform_int_distribution<uint64_t> skip(0, graph->vertexCount() - 1);
        for (uint64_t n = skip(random); vertices->next() && n > 0; --n) {
        }
        return vertices->current();
    };
    // Takes the first edge the iterator gives, so the graph must have at least one.
    auto someEdge = [&] {
        std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
        edges->next();
        return edges->current();
    };
    // The ends come as they are given, without regard to direction, so a random pair can close a
    // cycle or form a self-loop.
    auto addEdge = [&](Vertex* a, Vertex* b) {
        graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), a, b)).get());
    };
    struct Change {
        const char* what;
        // The vertices and edges are picked when this runs, not when the table is built, so the
        // rounds act on the graph as it is then.
        std::function<void()> apply;
    } changes[] = {
        {"edge added", [&] { addEdge(someVertex(), someVertex()); }},
        {"edge removed", [&] { graph->removeEdge(someEdge()); }},
        {"vertex removed with its edges", [&] { graph->removeVertex(someVertex(), true); }},
        {"vertex added",
         [&] {
             // Numbered past the random graph's own identifiers.
             auto vertex = adopt((new Vertex())->initInMemory());
             // Stays unique over the rounds: 300 vertices less one removed give 1299, and since a
             // round removes two and adds one, the next are 1298 and 1297.
             vertex->setIdentifier(static_cast<int64_t>(1000 + graph->vertexCount()));
             graph->addVertex(vertex.get());
             addEdge(someVertex(), vertex.get());
         }},
        {"vertex removed, its edges kept", [&] { graph->removeVertex(someVertex(), false); }},
        {"edges changed in a batch",
         [&] {
             // Between these two calls an edge goes and another comes, so the orderings asked
             // afterwards must reflect both.
             graph->beginUpdates();
             graph->removeEdge(someEdge());
             addEdge(someVertex(), someVertex());
             graph->endUpdates();
         }},
        {"cycle closed",
         [&] {
             // An edge and its reverse form a cycle of two, which the order and the levels must
             // then leave out.
             Edge* edge = someEdge();
             addEdge(edge->target(), edge->source());
         }},
    };
    // Later rounds start from what earlier ones left: cycles, and edges whose end has been
    // removed.
    for (int round = 0; round < 3; ++round) {
        for (const Change& change : changes) {
            // Asked before the change, so that anything kept is stale after it.
            adopt(graph->topologicalOrder());
            // The results are released at once. What counts is whatever the two calls leave in the
            // graph.
            adopt(stronglyConnectedComponents(graph.get()));
            change.apply();
            // The copy leaves out edges with an end outside the graph, which
            // do not count in the graph either.
            auto fresh = adopt(graph->copy(false));
            EXPECT_EQ(order(graph.get()), referenceOrder(fresh.get())) << change.what;
            EXPECT_EQ(levels(graph.get()), levels(fresh.get())) << change.what;
            EXPECT_EQ(graph->containsCycle(), fresh->containsCycle()) << change.what;
            auto components = adopt(stronglyConnectedComponents(graph.get()));
            auto freshComponents = adopt(stronglyConnectedComponents(fresh.get()));
            // Counts are compared because the two graphs hold different vertex objects.
            EXPECT_EQ(components->count(), freshComponents->count()) << change.what;
        }
    }
}

TEST(GraphOrderings, LevelsPutEveryVertexAfterItsPredecessors)
{
    std::mt19937 random(11);
    auto graph = randomGraph(random, 500, 2, false, false);
    auto levelSets = adopt(graph->topologicalLevels());
    // Keyed by address, which works because the levels hold the graph's own vertices.
    std::unordered_map<const Vertex*, size_t> levelOf;
    for (size_t i = 0; i < levelSets->count(); ++i)
        for (Object* o : *static_cast<Set*>(levelSets->objectAtIndex(i)))
            levelOf[static_cast<Vertex*>(o)] = i;
    // The graph has no cycle, so none of its 500 vertices may be missing from the levels.
    EXPECT_EQ(levelOf.size(), 500u);
    std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
    while (edges->next()) {
        Edge* e = edges->current();
        EXPECT_LT(levelOf[e->source()], levelOf[e->target()]);
    }
    // Every vertex past the first level has a predecessor one level up.
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices->next()) {
        Vertex* v = vertices->current();
        if (levelOf[v] == 0)
            continue;
        // Together with the check above this fixes the level exactly: a vertex whose predecessors
        // lie at levels 0 and 3 belongs at 4, not merely somewhere past 3.
        size_t deepest = 0;
        auto incoming = adopt(graph->incomingEdges(v));
        for (Object* o : *incoming)
            deepest = std::max(deepest, levelOf[static_cast<Edge*>(o)->source()]);
        EXPECT_EQ(deepest + 1, levelOf[v]);
    }
}

TEST(GraphOrderings, Neighbours)
{
    auto chain = graphWith(3, {{1, 2}, {2, 3}});
    // Both directions count: 1 comes from the incoming edge and 3 from the outgoing one. A vertex
    // with a self-loop is its own neighbour, and one outside the graph has none.
    EXPECT_EQ(identifiers(adopt(chain->neighbours(chain->vertexWithId(2))).get()), (Ids{1, 3}));
    auto loop = graphWith(1, {{1, 1}});
    EXPECT_EQ(identifiers(adopt(loop->neighbours(loop->vertexWithId(1))).get()), (Ids{1}));
    auto outside = adopt((new Vertex())->initInMemory());
    EXPECT_TRUE(adopt(chain->neighbours(outside.get()))->isEmpty());
}

TEST(GraphOrderings, TransitiveEdges)
{
    struct Case {
        int vertices;
        std::vector<std::pair<int, int>> edges;
        // The edges whose target can also be reached by a longer way. In the last case 1→4 and 2→4
        // can be bypassed through 3, while 3→4 is the direct step and stays out.
        std::vector<ForeignID> transitive;
    } cases[] = {
        {3, {{1, 2}, {2, 3}, {1, 3}}, {ForeignID(1, 3)}},
        {3, {{1, 2}, {2, 3}}, {}},
        {4, {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {2, 4}}, {ForeignID(1, 4), ForeignID(2, 4)}},
    };
    for (const Case& c : cases) {
        auto graph = graphWith(c.vertices, c.edges);
        auto result = adopt(graph->transitiveEdges());
        // Equal counts plus the lookups below mean that the result holds these edges and no
        // others.
        EXPECT_EQ(result->count(), c.transitive.size());
        for (const ForeignID& key : c.transitive)
            EXPECT_TRUE(result->containsObject(graph->edgeWithForeignID(key)));
        EXPECT_EQ(graph->edgeCount(), c.edges.size());
    }
}

TEST(GraphOrderings, Reachability)
{
    auto graph = graphWith(4, {{1, 2}, {2, 3}});
    Vertex* v1 = graph->vertexWithId(1);
    Vertex* v2 = graph->vertexWithId(2);
    Vertex* v3 = graph->vertexWithId(3);
    VertexHashTable avoidTwo;
    avoidTwo.add(v2);
    VertexHashTable avoidThree;
    avoidThree.add(v3);
    struct Case {
        Vertex* from;
        Vertex* to;
        // Null avoids nothing. An avoided vertex blocks the way through it but may still be the
        // goal, so 1 reaches 3 while avoiding 3. The pair 1, 3 comes with three different tables,
        // so an answer kept for one must not be given for another.
        const VertexHashTable* avoid;
        bool reachable;
    } cases[] = {
        {v1, v3, nullptr, true},     {v1, v3, &avoidTwo, false}, {v1, v3, &avoidThree, true},
        {v3, v1, nullptr, false},    {v1, v1, nullptr, true},    {v1, graph->vertexWithId(4), nullptr, false},
    };
    // Twice: the second round answers partly from the cache.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(graph->isReachable(c.from, c.to, c.avoid), c.reachable)
                << c.from->identifier() << "->" << c.to->identifier() << " round " << round;
}

// The queue behind the order hands items out as Set::popObject does.
TEST(PopOrderQueue, MatchesSetPopObject)
{
    std::mt19937 random(3);
    // With one bucket everything collides; with more, identifiers at or above the bucket count
    // share buckets with lower ones.
    for (uint64_t buckets : {uint64_t(1), uint64_t(25), uint64_t(14336)}) {
        const int n = 3000;
        PopOrderQueue queue(n, std::pmr::new_delete_resource(), buckets);
        // The Set gets the same bucket count as the queue; otherwise the two would spread equal
        // hashes differently.
        auto set = adopt(new Set(buckets));
        std::vector<ObjPtr<OrderProxy>> proxies;
        std::vector<ObjPtr<Vertex>> vertices;
        for (int i = 0; i < n; ++i) {
            auto v = adopt((new Vertex())->initInMemory());
            // Drawn with repeats, so different proxies can carry the same hash and still have to
            // come out in matching order.
            v->setIdentifier(static_cast<int64_t>(random() % 40000));
            // Keeps the vertices alive for the proxies, which hold bare pointers.
            vertices.push_back(v);
            proxies.push_back(adopt(new OrderProxy(v.get())));
        }
        int next = 0;
        std::vector<int> fromQueue;
        std::vector<int> fromSet;
        std::unordered_map<const Object*, int> indexOf;
        for (int i = 0; i < n; ++i)
            indexOf[proxies[i].get()] = i;
        // Mixes pushes and pops, then drains what is left. A turn pushes up to three items and
        // pops in about half the turns, so the queue first fills up and both structures are popped
        // while partly full.
        while (next < n || !queue.isEmpty()) {
            int pushes = next < n ? static_cast<int>(random() % 4) : 0;
            for (int k = 0; k < pushes && next < n; ++k, ++next) {
                queue.push(next, proxies[next]->hash());
                set->addObject(proxies[next].get());
            }
            if (!queue.isEmpty() && random() % 2) {
                fromQueue.push_back(static_cast<int>(queue.pop()));
                auto popped = adopt(set->popObject());
                fromSet.push_back(indexOf[popped.get()]);
            }
        }
        EXPECT_EQ(fromQueue, fromSet) << buckets << " buckets";
    }
}

// The segmented queue the order walks takes its items as PopOrderQueue does,
// with each item's payload intact, whether the occupied buckets are dense or
// far apart (empty bitmap words and summary words between them).
TEST(PopOrderQueue, SegmentedQueueTakesItemsInTheSameOrder)
{
    std::mt19937 random(5);
    struct Item {
        uint32_t number;
        uint32_t payload;
    };
    for (uint32_t buckets : {1u, 70u, 5000u, 200000u}) {
        const uint32_t n = 3000;
        std::vector<uint32_t> bucketOf(n);
        // Counts go in one place to the right, and the running sum below turns them into offsets:
        // bucket b owns starts[b] up to starts[b + 1]. Items in buckets 2, 0, 2 of three give 0,
        // 1, 0, 2 and then 0, 1, 1, 3, so bucket 1 is empty and bucket 2 has places 1 and 2.
        std::vector<uint32_t> starts(buckets + 1, 0);
        for (uint32_t i = 0; i < n; ++i) {
            bucketOf[i] = static_cast<uint32_t>(random() % buckets);
            ++starts[bucketOf[i] + 1];
        }
        for (uint32_t b = 0; b < buckets; ++b)
            starts[b + 1] += starts[b];
        std::vector<uint32_t> pushOrder(n);
        for (uint32_t i = 0; i < n; ++i)
            pushOrder[i] = i;
        // Items are pushed in an order unrelated to their numbers, so the order within a bucket
        // comes from the pushes.
        std::shuffle(pushOrder.begin(), pushOrder.end(), random);

        PopOrderQueue reference(n, std::pmr::new_delete_resource(), buckets);
        // The offsets match the items pushed below exactly, so no bucket receives more than its
        // segment has room for.
        BucketStackQueue<Item> queue(starts.data(), buckets, std::pmr::new_delete_resource());
        std::vector<uint32_t> fromReference, fromQueue;
        size_t next = 0;
        while (next < n || !reference.isEmpty()) {
            int pushes = next < n ? static_cast<int>(random() % 4) : 0;
            for (int k = 0; k < pushes && next < n; ++k, ++next) {
                uint32_t item = pushOrder[next];
                reference.pushToBucket(item, bucketOf[item]);
                // The payload follows from the number, 2 giving 15, so a payload that ends up with
                // another item shows when it is popped.
                queue.push(Item{item, item * 7 + 1}, bucketOf[item]);
            }
            ASSERT_EQ(queue.isEmpty(), reference.isEmpty());
            if (!reference.isEmpty() && random() % 2) {
                fromReference.push_back(reference.pop());
                Item taken = queue.pop();
                EXPECT_EQ(taken.payload, taken.number * 7 + 1);
                fromQueue.push_back(taken.number);
            }
        }
        EXPECT_TRUE(queue.isEmpty());
        EXPECT_EQ(fromQueue, fromReference) << buckets << " buckets";
    }
}

// The slot bitmap answers the highest member left after each removal, of
// the highest member or of any other, at counts of one to four levels, with
// members close together (one word) and far apart (empty words and
// upper-level words between them).
TEST(PopOrderQueue, OccupiedSlotsFindTheHighestMemberLeft)
{
    std::mt19937 random(7);
    // The larger counts step past powers of 64: 65 is one more than 64, 4097 one more than 64
    // squared, and 300000 is above 64 cubed, which is 262144.
    for (uint64_t count : {uint64_t(1), uint64_t(64), uint64_t(65), uint64_t(4097), uint64_t(300000)}) {
        OccupiedSlots slots(count, std::pmr::new_delete_resource());
        std::set<uint64_t> reference;
        EXPECT_TRUE(slots.isEmpty());
        // 0 stands both for no member and for slot 0 as the highest, so emptiness is asked
        // separately.
        uint64_t highest = 0;
        for (int round = 0; round < 3000; ++round) {
            // Of six values three insert, two remove the highest member and one removes any
            // member. While there is nothing to remove, each round inserts.
            unsigned step = random() % 6;
            if (step < 3 || reference.empty()) {
                // Half the draws spread over the whole range and half fall within the top 70
                // slots, which gives close and distant members. The minimum keeps the subtraction
                // from going below 0: with a count of 1 the slot is 0 either way.
                uint64_t slot = random() % 2 ? random() % count : count - 1 - random() % std::min<uint64_t>(count, 70);
                // A slot already present ends the round, so insert is called for new members
                // alone.
                if (!reference.insert(slot).second)
                    continue;
                slots.insert(slot);
                highest = std::max(highest, slot);
            } else if (step < 5) {
                ASSERT_EQ(highest, *reference.rbegin()) << count << " slots";
                reference.erase(highest);
                // Must be given the present highest member, and returns the next one down, or 0
                // when none is left.
                highest = slots.removeHighest(highest);
                EXPECT_EQ(highest, reference.empty() ? 0 : *reference.rbegin()) << count << " slots";
            } else {
                // Any member, or (not really) a slot that stays.
                auto member = std::next(reference.begin(), random() % reference.size());
                bool really = random() % 4 != 0;
                // With false the call must leave the member in place, as the check below shows.
                slots.remove(*member, really);
                EXPECT_EQ(slots.contains(*member), !really) << count << " slots";
                if (really)
                    reference.erase(member);
                highest = reference.empty() ? 0 : *reference.rbegin();
                if (!reference.empty()) {
                    // Asked only while there are members.
                    EXPECT_EQ(slots.highest(), highest) << count << " slots";
                }
            }
            ASSERT_EQ(slots.isEmpty(), reference.empty()) << count << " slots";
        }
    }
}

TEST(GraphOrderings, AChainOfAHundredThousandVertices)
{
    // One long path: a walk that called itself once per vertex would nest a hundred thousand deep
    // here.
    const int n = 100000;
    std::vector<std::pair<int, int>> edges;
    for (int i = 1; i < n; ++i)
        edges.emplace_back(i, i + 1);
    auto graph = graphWith(n, edges);
    Ids expected(n);
    for (int i = 0; i < n; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(order(graph.get()), expected);
    auto levelSets = adopt(graph->topologicalLevels());
    // Each vertex waits for the one before it, so each has a level to itself and vertex n is in
    // the last, at index n - 1.
    ASSERT_EQ(levelSets->count(), uint64_t(n));
    EXPECT_TRUE(static_cast<Set*>(levelSets->objectAtIndex(n - 1))->containsObject(graph->vertexWithId(n)));
    EXPECT_TRUE(graph->isReachable(graph->vertexWithId(1), graph->vertexWithId(n), nullptr));
    EXPECT_FALSE(graph->isReachable(graph->vertexWithId(n), graph->vertexWithId(1), nullptr));
    EXPECT_FALSE(graph->containsCycle());
    EXPECT_EQ(adopt(graph->sourceVertices())->count(), 1u);
}
