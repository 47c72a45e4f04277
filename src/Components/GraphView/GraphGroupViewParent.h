#pragma once
// What a group view asks of the canvas it stands on while it draws its
// links: the selection, the link under the pointer, the links of the
// selected task, and whether a card already stands at its laid-out place.

#include <memory>
#include <unordered_set>

class EdgeWrapper;
class GraphLayoutGenericEdge;
class GraphLayoutVertex;
class TaskWrapper;

class GraphGroupViewParent {
public:
    using EdgeSet = std::unordered_set<const GraphLayoutGenericEdge*>;

    virtual ~GraphGroupViewParent() = default;
    // Null when the selection is no task.
    virtual TaskWrapper* selectedTask() const = 0;
    // Null when the selection is no link.
    virtual EdgeWrapper* selectedEdge() const = 0;
    virtual const GraphLayoutGenericEdge* highlightedEdge() const = 0;
    // Empty when no task is selected.
    virtual const EdgeSet& semiSelectedEdges() const = 0;
    virtual bool isVertexViewInPlace(const GraphLayoutVertex& vertex) const = 0;
};
