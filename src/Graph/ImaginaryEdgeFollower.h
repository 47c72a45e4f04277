#pragma once
// The imaginary edges of one filtered view of a graph (the rule of
// ImaginaryEdgeSearch), followed from one search to the next. After the
// first search only the visible vertices whose answers a change can reach
// are searched again: a visible vertex's pairs change only when a vertex
// whose visibility changed, or the source of an added or removed edge, lies
// at the end of a path from it through hidden vertices, when it is an end of
// an added or removed edge, or when it became visible. The changes are the
// visible vertices that came or left since the last search and the ends the
// graph recorded (GraphChangeRecord). From each changed vertex the walk goes
// back through hidden vertices to the visible vertices it meets; each of
// those is then searched forward through hidden vertices. Anything else
// runs the whole search: a full graph that is not a Graph, a visible vertex
// that is not one of its vertices, edges with ends outside it, a record
// that no longer reaches back to the last search, or more to walk than the
// whole search would.

#include "Graph/ImaginaryEdgeSearch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZDatabase {

class GraphAdjacency;

class ImaginaryEdgeFollower {
public:
    struct Answer {
        // Every pair was found anew: `pairs` holds them all.
        bool whole = true;
        // Otherwise the vertices whose pairs (as source) are replaced by
        // those of theirs in `pairs`: the visible ones searched again and
        // those no longer visible, which have none.
        std::vector<Vertex*> searched;
        ImaginaryEdgeSearch::Pairs pairs;
    };

    // The same arguments as ImaginaryEdgeSearch::run, except that visible
    // vertices that belong to no graph are left out.
    Answer follow(const IGraph* fullGraph, const std::vector<Vertex*>& visible);
    // The next follow runs the whole search.
    void forget();

private:
    Answer whole(const IGraph* fullGraph, const std::vector<Vertex*>& visible);

    const IGraph* _full = nullptr;
    // The last search's adjacency, which of its vertices were visible, and
    // the graph's change generation it was made at.
    std::shared_ptr<const GraphAdjacency> _adjacency;
    std::vector<uint8_t> _shown;
    uint64_t _generation = 0;
};

} // namespace ZDatabase
