#pragma once
// Clusterizing small graphs and printing the cluster tree as text:
//   grid-1[1 2]       isolated vertices, by identifier
//   chain-1[1 2 3]    chain order
//   parallel-1[1 2 3 4]  entry, the parallel vertices by identifier, exit
//   fanin-1[1 2 3]    the vertices by identifier, then the root
//   fanout-1[1 2 3]   the root, then the vertices by identifier
//   path-1[1>2<3]     path order; ">" or "<" tells the direction of each edge
// A graph that does not reduce to one vertex prints as "dot{...}" with the
// vertices left.

#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "support/GraphFixtures.h"
#include "Layout/ClusterType5.h"
#include "Layout/ClusterTypes.h"
#include "Layout/Clusterizer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ClusterTest {

using namespace ZDatabase;

inline std::string treeText(Vertex* vertex);

inline std::vector<Vertex*> byIdentifier(std::vector<Vertex*> vertices)
{
    // Tasks before clusters, then ascending (clusters: -1, -2, ...).
    std::sort(vertices.begin(), vertices.end(), [](Vertex* a, Vertex* b) {
        int64_t x = a->identifier(), y = b->identifier();
        if ((x < 0) != (y < 0))
            return y < 0;
        return x < 0 ? x > y : x < y;
    });
    return vertices;
}

inline std::string listText(const std::vector<Vertex*>& vertices)
{
    std::string text;
    for (Vertex* vertex : vertices)
        text += (text.empty() ? "" : " ") + treeText(vertex);
    return text;
}

// The members other than the given ones.
inline std::vector<Vertex*> membersExcept(const Cluster* cluster, std::initializer_list<const Vertex*> except)
{
    std::vector<Vertex*> members;
    for (Vertex* vertex : cluster->memberVertices())
        if (std::find(except.begin(), except.end(), vertex) == except.end())
            members.push_back(vertex);
    return byIdentifier(members);
}

inline std::string treeText(Vertex* vertex)
{
    auto* cluster = dynamic_cast<Cluster*>(vertex);
    if (!cluster)
        return std::to_string(vertex->identifier());
    std::string id = std::to_string(cluster->clusterId());
    if (auto* chain = dynamic_cast<ClusterType1*>(cluster)) {
        std::vector<Vertex*> ordered(chain->orderedVertices().begin(), chain->orderedVertices().end());
        return "chain" + id + "[" + listText(ordered) + "]";
    }
    if (auto* parallel = dynamic_cast<ClusterType2*>(cluster)) {
        std::vector<Vertex*> list{parallel->entry()};
        for (Vertex* v : membersExcept(cluster, {parallel->entry(), parallel->exit()}))
            list.push_back(v);
        list.push_back(parallel->exit());
        return "parallel" + id + "[" + listText(list) + "]";
    }
    if (auto* fanIn = dynamic_cast<ClusterType3*>(cluster)) {
        std::vector<Vertex*> list = membersExcept(cluster, {fanIn->root()});
        list.push_back(fanIn->root());
        return "fanin" + id + "[" + listText(list) + "]";
    }
    if (auto* fanOut = dynamic_cast<ClusterType4*>(cluster)) {
        std::vector<Vertex*> list{fanOut->root()};
        for (Vertex* v : membersExcept(cluster, {fanOut->root()}))
            list.push_back(v);
        return "fanout" + id + "[" + listText(list) + "]";
    }
    if (auto* path = dynamic_cast<ClusterType5*>(cluster)) {
        std::string text;
        GraphPath* p = path->path();
        for (uint64_t i = 0; i <= p->edgeCount(); ++i) {
            text += treeText(p->vertexAtIndex(i));
            if (i < p->edgeCount())
                text += p->edgeAtIndex(i)->source() == p->vertexAtIndex(i) ? ">" : "<";
        }
        return "path" + id + "[" + text + "]";
    }
    return "grid" + id + "[" + listText(membersExcept(cluster, {})) + "]";
}

// What is left of the working graph as text.
inline std::string workingGraphText(const Graph* graph)
{
    std::vector<Vertex*> left;
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices->next())
        left.push_back(vertices->current());
    if (left.size() == 1)
        return treeText(left.front());
    return "dot{" + listText(byIdentifier(left)) + "}";
}

// Steps until the clusterizer answers false (at most `maxSteps`).
inline void runToEnd(Clusterizer& clusterizer, int maxSteps = 100000)
{
    for (int i = 0; i < maxSteps && clusterizer.step(); ++i) {
    }
}

// Vertices 1..count joined by the edges, clusterized, as text.
inline std::string clusterized(int count, const std::vector<std::pair<int, int>>& edges)
{
    auto graph = GraphTest::graphWith(count, edges);
    Clusterizer clusterizer(graph.get());
    runToEnd(clusterizer);
    return workingGraphText(clusterizer.workingGraph());
}

} // namespace ClusterTest
