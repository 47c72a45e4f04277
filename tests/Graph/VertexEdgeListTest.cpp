// The compact per-vertex edge list must hand out edges exactly as the
// 25-bucket hash table it stands for: same order, same first edge, same
// answers to adding an equal edge and removing one.

#include "support/GraphFixtures.h"

#include "Foundation/HashTable.h"
#include "Graph/VertexEdgeList.h"
#include "Graph/VertexEdgeTables.h"

#include <gtest/gtest.h>

#include <random>

using namespace GraphTest;

namespace {

using Table = ZFoundation::HashTableNonRetainedTObject<Edge>;

std::vector<Edge*> listed(const VertexEdgeList& list)
{
    std::vector<Edge*> edges;
    for (Edge* edge : list)
        edges.push_back(edge);
    return edges;
}

std::vector<Edge*> listed(const Table& table)
{
    std::vector<Edge*> edges;
    for (Edge* edge : table)
        edges.push_back(edge);
    return edges;
}

} // namespace

TEST(VertexEdgeList, FollowsTheHashTableOrderThroughAddsAndRemoves)
{
    // Edges from one vertex to 200 others: many share a bucket of 25.
    auto graph = newGraph();
    auto hub = adopt(graph->createVertex(&Vertex::ownClass()));
    std::vector<ObjPtr<Edge>> edges;
    for (int i = 0; i < 200; ++i) {
        auto other = adopt(graph->createVertex(&Vertex::ownClass()));
        edges.push_back(adopt(graph->createEdge(&Edge::ownClass(), hub.get(), other.get())));
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, edges.size() - 1);
    VertexEdgeList list;
    Table table(VertexEdgeList::kBuckets);
    for (int step = 0; step < 2000; ++step) {
        Edge* edge = edges[pick(random)].get();
        if (random() % 3 == 0) {
            ASSERT_EQ(list.remove(edge), table.removeObject(edge));
        } else {
            // An equal edge (same class and ends) counts as present.
            auto twin = adopt((new Edge())->initWithVertices(edge->source(), edge->target()));
            Edge* added = random() % 4 == 0 ? twin.get() : edge;
            if (!list.add(added, added->hash()))
                ASSERT_FALSE(table.add(added));
            else
                ASSERT_TRUE(table.add(added));
            if (added == twin.get()) { // keep the tables free of the twin
                list.remove(twin.get());
                table.removeObject(twin.get());
            }
        }
        ASSERT_EQ(list.count(), table.count());
        ASSERT_EQ(list.first(), table.anyObject());
        ASSERT_EQ(listed(list), listed(table)) << "step " << step;
    }
}

TEST(VertexEdgeList, IteratorWalksByPosition)
{
    auto graph = graphWith(4, {{1, 2}, {1, 3}, {1, 4}});
    Vertex* v1 = graph->vertexWithId(1);
    VertexEdgeList list;
    for (int target : {2, 3, 4}) {
        Edge* edge = graph->edgeWithForeignID(ForeignID(1, target));
        list.add(edge, edge->hash());
    }
    VertexEdgeList::Iterator it(list);
    EXPECT_EQ(it.current(), nullptr);
    std::vector<Edge*> walked;
    while (it.next())
        walked.push_back(it.current());
    EXPECT_TRUE(it.isAtEnd());
    EXPECT_EQ(walked, listed(list));
    // Removing behind the iterator reads nothing freed.
    it.reset();
    ASSERT_TRUE(it.next());
    list.remove(walked[0]);
    list.remove(walked[1]);
    while (it.next())
        EXPECT_NE(it.current(), nullptr);
    EXPECT_EQ(graph->outgoingEdgesCount(v1), 3u);
}

TEST(VertexEdgeTables, TablesSurviveGrowthAndDroppedNeighbours)
{
    // 600 vertices each with one edge to the next: the array grows several
    // times, and every other table is dropped and made again.
    constexpr int kCount = 600;
    std::vector<std::pair<int, int>> links;
    for (int i = 1; i < kCount; ++i)
        links.emplace_back(i, i + 1);
    auto graph = graphWith(kCount, links);
    VertexEdgeTables tables;
    auto edgeFrom = [&](int i) { return graph->edgeWithForeignID(ForeignID(i, i + 1)); };
    for (int i = 1; i < kCount; ++i)
        tables.add(graph->vertexWithId(i), edgeFrom(i), edgeFrom(i)->hash());
    for (int i = 1; i < kCount; i += 2) {
        tables.remove(graph->vertexWithId(i), edgeFrom(i));
        tables.dropIfEmpty(graph->vertexWithId(i));
    }
    for (int i = 1; i < kCount; ++i) {
        Vertex* v = graph->vertexWithId(i);
        ASSERT_EQ(tables.table(v) != nullptr, i % 2 == 0) << i;
        ASSERT_EQ(tables.first(v), i % 2 == 0 ? edgeFrom(i) : nullptr) << i;
    }
    for (int i = 1; i < kCount; i += 2)
        tables.add(graph->vertexWithId(i), edgeFrom(i), edgeFrom(i)->hash());
    for (int i = 1; i < kCount; ++i)
        ASSERT_EQ(tables.count(graph->vertexWithId(i)), 1u) << i;
    EXPECT_EQ(tables.table(graph->vertexWithId(kCount)), nullptr);
    tables.clear();
    EXPECT_FALSE(tables.has(graph->vertexWithId(2)));
}

TEST(VertexEdgeTables, ClearGivesBackTheArraysOfListsThatOutgrewTheirRoom)
{
    // Vertex 1 has six edges (an array of its own), the others one each
    // (inline); the leak checker of the sanitizer builds sees an array that
    // clear kept. Filled again after each clear, the tables start afresh.
    std::vector<std::pair<int, int>> links;
    for (int t = 2; t <= 7; ++t)
        links.emplace_back(1, t);
    for (int s = 2; s < 7; ++s)
        links.emplace_back(s, s + 1);
    auto graph = graphWith(7, links);
    VertexEdgeTables tables;
    for (int round = 0; round < 3; ++round) {
        bool grown = round != 1;
        for (auto [s, t] : links)
            if (grown || s != 1 || t == 2) {
                Edge* edge = graph->edgeWithForeignID(ForeignID(s, t));
                tables.add(graph->vertexWithId(s), edge, edge->hash());
            }
        EXPECT_EQ(tables.count(graph->vertexWithId(1)), grown ? 6u : 1u) << round;
        EXPECT_EQ(tables.count(graph->vertexWithId(4)), 1u) << round;
        tables.clear();
        EXPECT_EQ(tables.table(graph->vertexWithId(1)), nullptr) << round;
    }
}
