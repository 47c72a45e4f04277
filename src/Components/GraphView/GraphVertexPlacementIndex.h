#pragma once
// The cards of one applied layout, indexed for the placement pass that runs
// on every scroll: per group, its tasks' laid-out frames (in the group's
// coordinates) sorted by top, so that the pass visits only the groups and
// the cards near the visible rect however large the graph is. Built once
// per layout; the groups' origins, which the pass moves, are read per query.

#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Geometry.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class GraphLayout;
class GraphLayoutGroup;
class GraphLayoutVertex;

class GraphVertexPlacementIndex {
public:
    using TaskOf = std::function<ZFoundation::ObjPtr<TaskWrapper>(const GraphLayoutVertex&)>;
    struct Card {
        ZFoundation::ObjPtr<TaskWrapper> task;
        GraphLayoutVertex* vertex;
        GraphLayoutGroup* group;
        // The laid-out frame in the group's coordinates; never empty.
        Kit::Rect frame;
    };

    GraphVertexPlacementIndex() = default;
    // Every task of the layout with a laid-out frame.
    GraphVertexPlacementIndex(const GraphLayout& layout, const TaskOf& taskOf);

    const GraphLayout* layout() const { return _layout; }
    // The card of a task, or null.
    const Card* cardOf(const TaskWrapper* task) const;
    // Calls `body` with every card whose frame, moved by its group's origin,
    // may meet `area` (canvas coordinates), and that frame.
    void forEachCardNear(const Kit::Rect& area, const std::function<void(const Card&, const Kit::Rect&)>& body) const;

    // Calls `body` with every group holding cards whose frame (its origin
    // and size) contains the point, and that origin.
    void forEachGroupAt(Kit::Point point, const std::function<void(GraphLayoutGroup&, Kit::Point)>& body) const;

private:
    struct Group {
        GraphLayoutGroup* group;
        // The union of its cards' frames, in the group's coordinates.
        Kit::Rect bounds;
        double tallest = 0;
        std::vector<size_t> byTop; // card indices
    };

    const GraphLayout* _layout = nullptr;
    std::vector<Card> _cards;
    std::vector<Group> _groups;
    std::unordered_map<const TaskWrapper*, size_t> _byTask;
};
