#pragma once
// The ordering graph of the link lanes: an edge runs from each link that
// must lie nearer the rows to each link that must lie farther out. Lives
// for one level assignment.
//
// Vertices are kept by index in the order given; adding an edge twice, or
// an edge with an end that is not (or no longer) a vertex, changes nothing.

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class HlpGraph {
public:
    // Links equal to an earlier one are left out.
    explicit HlpGraph(const std::vector<ConnectionLayoutRef>& vertices);

    // The vertex's index, or npos when the link is no vertex.
    static constexpr size_t npos = ~size_t(0);
    size_t indexOf(const ConnectionLayoutRef& link) const;

    void addEdge(const ConnectionLayoutRef& from, const ConnectionLayoutRef& to);
    void addEdge(size_t from, size_t to);
    bool hasEdge(size_t from, size_t to) const;

    // The links still in the graph, in the order given.
    std::vector<ConnectionLayoutRef> vertices() const;
    size_t verticesCount() const { return _remaining; }
    // The remaining vertices without incoming edges.
    std::vector<ConnectionLayoutRef> sources() const;
    // Drops the vertices and their outgoing edges. Edges into them stay in
    // their predecessors' lists and are skipped when those go.
    void remove(const std::vector<ConnectionLayoutRef>& links);

private:
    // Up to this many vertices (2 MB of bits) the edges are marked in a
    // table of all ordered pairs, beyond in a hash set.
    static constexpr size_t maxVerticesForEdgeBits = 4096;
    // False when the edge was there already.
    bool markEdge(size_t from, size_t to);

    std::vector<ConnectionLayoutRef> _links;
    ConnectionLayoutMap<size_t> _indexes;
    std::vector<std::vector<size_t>> _outgoings;
    std::vector<size_t> _incomingCounts;
    std::vector<bool> _present;
    std::vector<bool> _edgeBits;
    std::unordered_set<uint64_t> _edgeSet;
    size_t _remaining = 0;
};
