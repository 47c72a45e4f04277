#pragma once
// A graph's edges as arrays, for searches that walk many vertices' edges.
// The vertices are numbered in vertex-iterator order, each once; the ends of
// edges that are not vertices of the graph follow, numbered as they are met,
// and their own edges are read too. For every vertex, the numbers of its
// outgoing edges' targets and of its incoming edges' sources are listed in
// the order its edge iterators give them (a Graph's are read from its edge
// tables, in the same order, without iterators); null edges and ends are
// left out. Identifiers are not kept: a row's changes when a commit inserts
// it. A Graph keeps its adjacency between changes (Graph::adjacency), and
// after changes of edges and removals of vertices makes the next one from
// the last: the vertices that stay in their order, the lists of the changed
// edges' ends read again, the others copied.

#include "Graph/VertexNumbers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZDatabase {

class Graph;
class IGraph;
class Vertex;

class GraphAdjacency {
public:
    explicit GraphAdjacency(const IGraph* graph);
    // The graph's adjacency made from `before`, the graph's when since only
    // the edges at the `changed` vertices were added or removed and the
    // `removed` vertices (whose edges went first) left; null when that
    // cannot be told (a vertex came, an end outside).
    static std::shared_ptr<const GraphAdjacency> afterEdgeChanges(const GraphAdjacency& before, const Graph* graph,
                                                                  const std::vector<const Vertex*>& changed,
                                                                  const std::vector<const Vertex*>& removed);

    GraphAdjacency(const GraphAdjacency&) = delete;
    GraphAdjacency& operator=(const GraphAdjacency&) = delete;

    // The graph's vertices and the outside ends after them.
    size_t vertexCount() const { return _vertices.size(); }
    size_t memberCount() const { return _memberCount; }
    Vertex* vertex(uint32_t v) const { return _vertices[v]; }
    // A member's number (found by address), or VertexNumbers::kNone.
    uint32_t numberOf(const Vertex* v) const { return _members->find(v); }
    // Positions [outBegin(v), outBegin(v + 1)) of outVertex, and the same of inVertex.
    uint32_t outBegin(uint32_t v) const { return _outStart[v]; }
    uint32_t outVertex(uint32_t position) const { return _out[position]; }
    uint32_t inBegin(uint32_t v) const { return _inStart[v]; }
    uint32_t inVertex(uint32_t position) const { return _in[position]; }

private:
    GraphAdjacency() = default;

    std::vector<Vertex*> _vertices;
    size_t _memberCount = 0;
    // Shared with the adjacencies made from this one.
    std::shared_ptr<const VertexNumbers> _members;
    std::vector<uint32_t> _outStart, _out;
    std::vector<uint32_t> _inStart, _in;
};

} // namespace ZDatabase
