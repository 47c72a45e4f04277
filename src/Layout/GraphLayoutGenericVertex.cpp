/*
 * Forms the tree of laid-out vertices and answers questions of position in it. Adding a child
 * stores it in the parent and sets the child's back pointer; frame and convertPoint climb those
 * pointers, adding origins on the way. The frame's size and the default anchors come from the
 * recommended size, so they mean something only once setRecommendedSize has been called.
 */
#include "Layout/GraphLayoutGenericVertex.h"

#include "Graph/IGraph.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/LayoutTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

GraphLayoutGenericVertex::GraphLayoutGenericVertex(ZDatabase::Vertex* vertex, const ZDatabase::IGraph* graph)
    : _vertex(vertex), _graph(graph)
{
}

GraphLayoutGenericVertex::~GraphLayoutGenericVertex()
{
    // Children that outlive this layout must not point back at it.
    for (const Ptr& child : _children)
        child->setParent(nullptr);
    for (const EdgePtr& edge : _childEdges)
        edge->setParent(nullptr);
}

void GraphLayoutGenericVertex::addChildVertex(const Ptr& child)
{
    if (!child)
        return;
    _children.push_back(child);
    child->setParent(this);
}

void GraphLayoutGenericVertex::addChildEdge(const EdgePtr& child)
{
    if (!child)
        return;
    _childEdges.push_back(child);
    child->setParent(this);
}

std::vector<GraphLayoutGenericVertex::Ptr> GraphLayoutGenericVertex::orderedChildren() const
{
    // Each child's date is looked up once and carried beside it into the ordering.
    std::vector<std::pair<double, Ptr>> dated;
    dated.reserve(_children.size());
    for (const Ptr& child : _children)
        dated.emplace_back(sortingDateOf(child->vertex()), child);
    return orderedByDate(std::move(dated));
}

GraphLayoutGenericVertex::Ptr GraphLayoutGenericVertex::layoutForChildVertex(const ZDatabase::Vertex* vertex) const
{
    // Matches by address and among direct children only; a vertex inside a child cluster is not
    // found here.
    for (const Ptr& child : _children)
        if (child->vertex() == vertex)
            return child;
    return nullptr;
}

Kit::Point GraphLayoutGenericVertex::convertPoint(Kit::Point point, const GraphLayoutGenericVertex* target) const
{
    if (!target || target == this)
        return point;
    // The parent is tested after this layout's origin is added, so the target's own origin stays
    // out. From a layout at (10, 5) directly inside the target, point (1, 2) becomes (11, 7).
    for (const GraphLayoutGenericVertex* layout = this; layout; layout = layout->parent()) {
        Kit::Point origin = layout->origin();
        point.x += origin.x;
        point.y += origin.y;
        if (layout->parent() == target)
            return point;
    }
    // Not an ancestor: the point is now in the outermost coordinates, as
    // the target's frame is.
    Kit::Point targetOrigin = target->frame().origin;
    // With the target's frame at (100, 50), an outermost point (130, 90) becomes (30, 40).
    return {point.x - targetOrigin.x, point.y - targetOrigin.y};
}

// Rounded to whole points, halves away from zero: a width of 45 puts the anchor at 23, not 22.5.
double GraphLayoutGenericVertex::anchorTop() const { return std::round(width() * 0.5); }
double GraphLayoutGenericVertex::anchorBottom() const { return std::round(width() * 0.5); }
double GraphLayoutGenericVertex::anchorLeft() const { return std::round(height() * 0.5); }
double GraphLayoutGenericVertex::anchorRight() const { return std::round(height() * 0.5); }

Kit::Rect GraphLayoutGenericVertex::frame() const
{
    Kit::Point origin = this->origin();
    // Starts at the parent because the own origin is already counted. The group's origin is not
    // added, so the frame is relative to the group.
    for (const GraphLayoutGenericVertex* ancestor = _parent; ancestor; ancestor = ancestor->parent()) {
        Kit::Point o = ancestor->origin();
        origin.x += o.x;
        origin.y += o.y;
    }
    return {origin, recommendedSize()};
}

std::vector<GraphLayoutGenericVertex::EdgePtr> GraphLayoutGenericVertex::connectedEdges() const
{
    std::vector<EdgePtr> edges;
    ZDatabase::Vertex* vertex = this->vertex();
    if (!_graph || !vertex || !_graphLayout)
        return edges;
    // Takes ownership of the iterator and deletes it when the walk ends. next() must come before
    // the first current(), and links without a layout in the result are skipped.
    auto collect = [&](ZDatabase::EdgeIterator* iterator) {
        if (!iterator)
            return;
        while (iterator->next())
            if (EdgePtr layout = _graphLayout->edgeLayoutForIEdge(iterator->current()))
                edges.push_back(std::move(layout));
        delete iterator;
    };
    if (_graph->hasOutgoingEdges(vertex))
        collect(_graph->outgoingEdgesIterator(vertex));
    if (_graph->hasIncomingEdges(vertex))
        collect(_graph->incomingEdgesIterator(vertex));
    return edges;
}

std::string GraphLayoutGenericVertex::description() const
{
    char address[32];
    std::snprintf(address, sizeof address, "<%p>", static_cast<const void*>(this));
    return address;
}

void GraphLayoutGenericVertex::setRecommendedSize(Kit::Size size)
{
    // The size is stored before the flag is raised, so a thread that sees the flag set also finds
    // a size.
    _recommendedSize.store(size);
    _sizeIsValid = true;
}
