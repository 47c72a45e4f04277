#pragma once
// The connections a filtered view of a graph would lose: for visible
// vertices A and B (distinct, and not joined by an edge of the full graph in
// either direction), A leads to B when the full graph has a directed path
// from A to B whose inner vertices are all hidden. Visible vertices are the
// given ones, matched to the full graph's by identifier; every other vertex
// of the full graph is hidden.
//
// The search starts from the hidden vertices, never from pairs of visible
// ones: it walks the edges of the hidden vertices once, folds the hidden
// vertices into strongly connected components, and gives each component the
// visible vertices it leads to (its own edges' and those of the components
// it leads to). A visible vertex with an edge into a component then leads to
// that component's visible vertices. The edges come from the full graph's
// adjacency arrays (GraphAdjacency): a Graph keeps them between changes,
// any other graph's are read whole for the search. Beyond that read, the
// cost grows with the vertices' identifiers read once each, the hidden
// vertices' edges and the number of answers, not with pairs of visible
// vertices.

#include "Graph/IGraph.h"

#include <utility>
#include <vector>

namespace ZDatabase {

class ImaginaryEdgeSearch {
public:
    // Visible vertex pairs (source, target), as the visible vertices given.
    using Pairs = std::vector<std::pair<Vertex*, Vertex*>>;

    // The visible vertices (null entries are skipped) stay alive during the
    // call; the full graph must not change meanwhile.
    static Pairs run(const IGraph* fullGraph, const std::vector<Vertex*>& visible);
};

} // namespace ZDatabase
