#pragma once
// Algorithms over any IGraph. None recurses: the depth of a search does not
// depend on the call stack, so a chain of 100,000 vertices works on any
// thread. Each call keeps its scratch state to itself; the graph must not
// change during a call.
//
// The cycle test and the component search read the graph once through its
// vertex and edge iterators, which every kind of graph answers (some answer
// no per-vertex Sets or iterators), and consider only the vertices the
// vertex iterator yields: an edge leading out of that set closes no cycle
// and joins no component.

#include "Graph/Graph.h"
#include "Graph/GraphPath.h"
#include "Graph/IGraph.h"

namespace ZDatabase {

// Whether the graph has a directed cycle (a self-loop counts).
bool hasDirectedCycle(const IGraph* graph);

// New Set of new Sets: the vertices of each strongly connected component
// with more than one vertex. Never null.
ZFoundation::Set* stronglyConnectedComponents(const IGraph* graph);

// New path from `from` to `to` over edges walked either way, whose inner
// vertices are not in `avoid` (may be null); null when there is none, and
// from a vertex to itself. Each vertex's edges come from the graph it
// belongs to; `graph` is not consulted.
GraphPath* findPathAvoiding(const IGraph* graph, Vertex* from, Vertex* to, const VertexHashTable* avoid);
bool isReachableAvoiding(const IGraph* graph, Vertex* from, Vertex* to, const VertexHashTable* avoid);

// Whether `to` can be reached from `from` along directed edges of `graph`
// with every vertex strictly between them outside `set` (may be null). A
// vertex reaches itself.
bool isReachableThroughOutsideVertices(const IGraph* graph, const Vertex* from, const Vertex* to,
                                       const VertexHashTable* set);

} // namespace ZDatabase
