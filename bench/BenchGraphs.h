#pragma once
// Graphs shared by the graph benchmarks.

#include "Graph/Graph.h"
#include "Graph/Vertex.h"

#include <vector>

// A new in-memory graph of n plain vertices (identifiers 1..n), listed in
// `vertices` in that order.
inline ZFoundation::ObjPtr<ZDatabase::Graph> graphOfVertices(int n, std::vector<ZDatabase::Vertex*>& vertices)
{
    using namespace ZDatabase;
    auto graph = ZFoundation::adopt((new Graph())->initInMemory());
    for (int i = 0; i < n; ++i) {
        auto v = ZFoundation::adopt(graph->createVertex(&Vertex::ownClass()));
        graph->addVertex(v.get());
        vertices.push_back(v.get());
    }
    return graph;
}
