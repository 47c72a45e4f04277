#pragma once
// An immutable picture of a graph container at one moment: its vertices and
// edges as a GraphSnapshot and, when the container is sectioned, its
// sections in order with their keys, titles and vertices. Made on the
// thread that owns the container (the main thread), then read from any
// thread: nothing in it changes, and it keeps its vertices and edges alive.

#include "Graph/Edge.h"
#include "Graph/GraphSnapshot.h"
#include "Graph/Vertex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZDatabase {

class GraphContainer;

class GraphContainerSnapshot {
public:
    struct Section {
        int64_t key = 0;
        std::u16string title;
        // Held by the snapshot's graph.
        std::vector<Vertex*> vertices;
    };

    // A picture of the container; an empty one for null.
    static std::shared_ptr<const GraphContainerSnapshot> make(GraphContainer* container);
    // The one empty picture.
    static std::shared_ptr<const GraphContainerSnapshot> empty();

    const GraphSnapshot* graph() const { return _graph.get(); }
    // The model graph the container showed (retained), or null.
    Graph* sourceGraph() const { return _sourceGraph.get(); }
    uint64_t vertexCount() const { return _graph->vertexCount(); }
    uint64_t edgeCount() const { return _graph->edgeCount(); }
    bool supportsSectioning() const { return _supportsSectioning; }
    // In the container's order; empty when it is not sectioned.
    const std::vector<Section>& sections() const { return _sections; }
    // The section holding the vertex, or null.
    const Section* sectionOfVertex(const Vertex* vertex) const;

private:
    GraphContainerSnapshot() = default;

    ZFoundation::ObjPtr<GraphSnapshot> _graph;
    ZFoundation::ObjPtr<Graph> _sourceGraph;
    bool _supportsSectioning = false;
    std::vector<Section> _sections;
    // By vertex: its section's index in _sections.
    std::unordered_map<const Vertex*, size_t> _sectionOfVertex;
};

} // namespace ZDatabase
