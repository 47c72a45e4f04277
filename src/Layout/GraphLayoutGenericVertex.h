#pragma once
// The laid-out form of a vertex: a task's box or a cluster layout (which
// holds the layouts of its members as children). Origins are top-left
// corners relative to the enclosing cluster layout, or to the group when
// there is none; y grows downwards.
//
// Ownership: the GraphLayout and a parent's child lists hold layouts by
// shared_ptr; parent, group and graphLayout are plain back references.
// Origin and recommended size are read and written whole (any thread).
//
// Anchors: links attach to the top and bottom sides at x = anchorTop /
// anchorBottom and to the left and right sides at y = anchorLeft /
// anchorRight; cluster layouts name inner layouts whose anchors to use.

#include "Graph/Vertex.h"
#include "Layout/LockedValue.h"
#include "Platform/Kit/Geometry.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ZDatabase {
class IGraph;
}

class GraphLayout;
class GraphLayoutGenericEdge;
class GraphLayoutGroup;
class LayoutTask;

class GraphLayoutGenericVertex {
public:
    using Ptr = std::shared_ptr<GraphLayoutGenericVertex>;
    using EdgePtr = std::shared_ptr<GraphLayoutGenericEdge>;

    virtual ~GraphLayoutGenericVertex();
    GraphLayoutGenericVertex(const GraphLayoutGenericVertex&) = delete;
    GraphLayoutGenericVertex& operator=(const GraphLayoutGenericVertex&) = delete;

    // The task's vertex, or the cluster of a cluster layout (borrowed).
    virtual ZDatabase::Vertex* vertex() const { return _vertex.get(); }
    // The task of a task layout; null for cluster layouts.
    virtual const LayoutTask* task() const { return nullptr; }
    // Sets recommendedSize (children first sized and placed, for clusters).
    virtual void performLayout() = 0;

    // Each child is added once; it gets this layout as its parent.
    void addChildVertex(const Ptr& child);
    void addChildEdge(const EdgePtr& child);
    const std::vector<Ptr>& childVertices() const { return _children; }
    const std::vector<EdgePtr>& childEdges() const { return _childEdges; }
    // Children oldest first, by their tasks' creation dates (a cluster
    // child by its representative task's).
    virtual std::vector<Ptr> orderedChildren() const;
    // The child whose vertex is that very vertex, or null.
    Ptr layoutForChildVertex(const ZDatabase::Vertex* vertex) const;

    // The point converted from this layout's coordinates into those of
    // `target`: this layout, an ancestor or null (point unchanged). Another
    // target gets the point relative to its frame.
    Kit::Point convertPoint(Kit::Point point, const GraphLayoutGenericVertex* target) const;

    virtual double anchorTop() const;
    virtual double anchorLeft() const;
    virtual double anchorBottom() const;
    virtual double anchorRight() const;
    virtual const GraphLayoutGenericVertex* anchorItemTop() const { return this; }
    virtual const GraphLayoutGenericVertex* anchorItemBottom() const { return this; }

    GraphLayout* graphLayout() const { return _graphLayout; }
    void setGraphLayout(GraphLayout* layout) { _graphLayout = layout; }
    GraphLayoutGroup* group() const { return _group; }
    void setGroup(GraphLayoutGroup* group) { _group = group; }
    GraphLayoutGenericVertex* parent() const { return _parent; }
    void setParent(GraphLayoutGenericVertex* parent) { _parent = parent; }

    Kit::Point origin() const { return _origin.load(); }
    void setOrigin(Kit::Point origin) { _origin.store(origin); }
    Kit::Size recommendedSize() const { return _recommendedSize.load(); }
    bool recommendedSizeIsValid() const { return _sizeIsValid; }
    double width() const { return recommendedSize().width; }
    double height() const { return recommendedSize().height; }
    // Origin plus every ancestor's origin; the recommended size.
    Kit::Rect frame() const;

    // The layouts of the vertex's links in its graph that the result holds.
    std::vector<EdgePtr> connectedEdges() const;

    // For logs: "<address>" and what the kind adds.
    virtual std::string description() const;

protected:
    // A cluster layout passes no vertex and no graph.
    GraphLayoutGenericVertex(ZDatabase::Vertex* vertex, const ZDatabase::IGraph* graph);
    void setRecommendedSize(Kit::Size size);

private:
    ZFoundation::ObjPtr<ZDatabase::Vertex> _vertex;
    const ZDatabase::IGraph* _graph;
    GraphLayout* _graphLayout = nullptr;
    GraphLayoutGroup* _group = nullptr;
    GraphLayoutGenericVertex* _parent = nullptr;
    LockedValue<Kit::Point> _origin;
    LockedValue<Kit::Size> _recommendedSize;
    std::atomic<bool> _sizeIsValid{false};
    std::vector<Ptr> _children;
    std::vector<EdgePtr> _childEdges;
};
