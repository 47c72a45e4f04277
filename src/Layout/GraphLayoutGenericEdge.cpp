/*
 * Keeps a link's curve together with the shapes derived from it, so that readers fetch finished
 * values instead of computing them. setPath replaces the curve and its shapes under one mutex, and
 * the getters lock the same mutex for a single read. They hand out shared pointers to constant
 * paths, so a reader's path stays alive after a later setPath. Two getter calls in a row may still
 * see different curves.
 */
#include "Layout/GraphLayoutGenericEdge.h"

#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayoutGenericVertex.h"
#include "Layout/LayoutTask.h"

GraphLayoutGenericEdge::GraphLayoutGenericEdge(VertexPtr source, VertexPtr target)
    : _source(std::move(source)), _target(std::move(target))
{
}

Kit::Size GraphLayoutGenericEdge::parentOffset() const
{
    // A link in a cluster at (10, 20) that itself sits at (100, 50) gets (110, 70).
    Kit::Size offset;
    for (const GraphLayoutGenericVertex* ancestor = _parent; ancestor; ancestor = ancestor->parent()) {
        Kit::Point origin = ancestor->origin();
        offset.width += origin.x;
        offset.height += origin.y;
    }
    return offset;
}

void GraphLayoutGenericEdge::setPath(PathPtr path)
{
    std::lock_guard lock(_pathMutex);
    // Compares pointers, not shapes: an equal curve in another object is derived anew.
    if (path == _path)
        return;
    _path = std::move(path);
    _tailArrowPath.reset();
    _headArrowPath.reset();
    _hitTestPath.reset();
    _boundingRect = {};
    if (!_path)
        return;
    // The outline reaches 3 points to either side of the flattened curve.
    _hitTestPath = std::make_shared<const Kit::BezierPath>(zx_strokePathWithWidth(_path->flattened(), kHitTestWidth));
    auto closed = [](std::optional<Kit::BezierPath> arrow) -> PathPtr {
        if (!arrow)
            return nullptr;
        arrow->close();
        return std::make_shared<const Kit::BezierPath>(std::move(*arrow));
    };
    _tailArrowPath = closed(zx_tailArrowWithLength(*_path, kArrowLength, kArrowAngle));
    _headArrowPath = closed(zx_headArrowWithLength(*_path, kArrowLength, kArrowAngle));
    // Taken from the outline rather than the curve, so a level straight link still has a height of
    // 6.
    _boundingRect = _hitTestPath->bounds();
}

GraphLayoutGenericEdge::PathPtr GraphLayoutGenericEdge::path() const
{
    std::lock_guard lock(_pathMutex);
    return _path;
}

GraphLayoutGenericEdge::PathPtr GraphLayoutGenericEdge::tailArrowPath() const
{
    std::lock_guard lock(_pathMutex);
    return _tailArrowPath;
}

GraphLayoutGenericEdge::PathPtr GraphLayoutGenericEdge::headArrowPath() const
{
    std::lock_guard lock(_pathMutex);
    return _headArrowPath;
}

GraphLayoutGenericEdge::PathPtr GraphLayoutGenericEdge::hitTestPath() const
{
    std::lock_guard lock(_pathMutex);
    return _hitTestPath;
}

Kit::Rect GraphLayoutGenericEdge::boundingRect() const
{
    // The mutex covers only the stored rectangle; the walk up the parents runs after it is
    // released.
    Kit::Rect rect;
    {
        std::lock_guard lock(_pathMutex);
        rect = _boundingRect;
    }
    Kit::Size offset = parentOffset();
    return rect.offsetBy(offset.width, offset.height);
}

bool GraphLayoutGenericEdge::hitTest(Kit::Point point) const
{
    PathPtr outline = hitTestPath();
    return outline && outline->containsPoint(point);
}

GraphLayoutEdge::GraphLayoutEdge(std::shared_ptr<const LayoutLink> link, VertexPtr source, VertexPtr target)
    : GraphLayoutGenericEdge(std::move(source), std::move(target)), _link(std::move(link))
{
}

ZDatabase::Edge* GraphLayoutEdge::edge() const { return _link ? _link->edge() : nullptr; }
