#pragma once
// The laid-out form of a link: the curve in its parent cluster layout's
// coordinates and what is derived from it when it is set: the arrowheads at
// both ends, a 6-point-wide outline for hit testing and that outline's
// bounds. GraphLayoutEdge is the layout of one task link.
//
// direction tells which arrowheads are drawn: bit 2 the tail arrow (at the
// path's end, the link's target), bit 4 the head arrow (at its start).

#include "Layout/LockedValue.h"
#include "Platform/Kit/BezierPath.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ZDatabase {
class Edge;
}

class GraphLayout;
class GraphLayoutGenericVertex;
class GraphLayoutGroup;
class LayoutLink;

class GraphLayoutGenericEdge {
public:
    using VertexPtr = std::shared_ptr<GraphLayoutGenericVertex>;
    using PathPtr = std::shared_ptr<const Kit::BezierPath>;
    static constexpr int kTailArrow = 2;
    static constexpr int kHeadArrow = 4;
    static constexpr double kHitTestWidth = 6.0;
    static constexpr double kArrowLength = 5.0;
    static constexpr double kArrowAngle = 1.5707963267948966;

    // Either end may be null.
    GraphLayoutGenericEdge(VertexPtr source, VertexPtr target);
    virtual ~GraphLayoutGenericEdge() = default;
    GraphLayoutGenericEdge(const GraphLayoutGenericEdge&) = delete;
    GraphLayoutGenericEdge& operator=(const GraphLayoutGenericEdge&) = delete;

    virtual ZDatabase::Edge* edge() const { return nullptr; }
    virtual const LayoutLink* link() const { return nullptr; }
    virtual int direction() const { return 0; }

    GraphLayoutGenericVertex* source() const { return _source.get(); }
    GraphLayoutGenericVertex* target() const { return _target.get(); }

    GraphLayout* layout() const { return _layout; }
    void setLayout(GraphLayout* layout) { _layout = layout; }
    GraphLayoutGroup* group() const { return _group; }
    void setGroup(GraphLayoutGroup* group) { _group = group; }
    GraphLayoutGenericVertex* parent() const { return _parent; }
    void setParent(GraphLayoutGenericVertex* parent) { _parent = parent; }
    // The sum of the parent's and its ancestors' origins.
    Kit::Size parentOffset() const;

    // Stores the path and derives the arrows, the outline and the bounds;
    // the path already held changes nothing, null clears all of them.
    void setPath(PathPtr path);
    PathPtr path() const;
    // Null when the path has fewer than two elements.
    PathPtr tailArrowPath() const;
    PathPtr headArrowPath() const;
    PathPtr hitTestPath() const;
    // The outline's bounds in the outermost layout's coordinates.
    Kit::Rect boundingRect() const;
    // The outline contains the point, given in the parent's coordinates.
    bool hitTest(Kit::Point point) const;

    // The graph view's mark while it animates between layouts.
    bool isReused() const { return _reused; }
    void setReused(bool reused) { _reused = reused; }

private:
    VertexPtr _source;
    VertexPtr _target;
    GraphLayout* _layout = nullptr;
    GraphLayoutGroup* _group = nullptr;
    GraphLayoutGenericVertex* _parent = nullptr;
    mutable std::mutex _pathMutex;
    PathPtr _path;
    PathPtr _tailArrowPath;
    PathPtr _headArrowPath;
    PathPtr _hitTestPath;
    Kit::Rect _boundingRect;
    std::atomic<bool> _reused{false};
};

class GraphLayoutEdge : public GraphLayoutGenericEdge {
public:
    GraphLayoutEdge(std::shared_ptr<const LayoutLink> link, VertexPtr source, VertexPtr target);

    ZDatabase::Edge* edge() const override;
    const LayoutLink* link() const override { return _link.get(); }
    // A task link shows one arrowhead, at the task it enables.
    int direction() const override { return kTailArrow; }

private:
    std::shared_ptr<const LayoutLink> _link;
};
