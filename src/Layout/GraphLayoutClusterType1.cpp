/*
 * Stacks the ordered children in one pass, carrying the x of the last bottom anchor to the next
 * child, then shifts them all and draws the links. The end anchors come from the first and last
 * child, or are null for an empty chain.
 */
#include "Layout/GraphLayoutClusterType1.h"

#include <algorithm>

const GraphLayoutGenericVertex* GraphLayoutClusterType1::anchorItemTop() const
{
    return ordered().empty() ? nullptr : ordered().front()->anchorItemTop();
}

const GraphLayoutGenericVertex* GraphLayoutClusterType1::anchorItemBottom() const
{
    return ordered().empty() ? nullptr : ordered().back()->anchorItemBottom();
}

void GraphLayoutClusterType1::performLayout()
{
    std::vector<Kit::Point> origins;
    origins.reserve(ordered().size());
    double cursor = 0;
    double y = 0;
    double minX = 0;
    double maxX = 0;
    double height = 0;
    for (const Ptr& child : ordered()) {
        const GraphLayoutGenericVertex* top = child->anchorItemTop();
        const GraphLayoutGenericVertex* bottom = child->anchorItemBottom();
        double topX = pointFrom(top, {topOf(top), 0}, child.get()).x;
        double bottomX = pointFrom(bottom, {bottomOf(bottom), 0}, child.get()).x;
        // With anchors at topX 50 and bottomX 60 the first child gets x = -50 and the cursor 10; a
        // next child with topX 30 gets x = -20.
        double x = cursor - topX;
        cursor = x + bottomX;
        origins.push_back({x, y});
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + child->width());
        height = y + child->height();
        y = height + kGap;
    }
    // Origins wait until here because minX is known only after the last child. Links follow, as
    // they read the final positions.
    for (size_t i = 0; i < ordered().size(); ++i)
        ordered()[i]->setOrigin({origins[i].x - minX, origins[i].y});
    layoutEdges();
    setRecommendedSize({maxX - minX, height});
}

void GraphLayoutClusterType1::layoutEdges()
{
    for (const EdgePtr& edge : orderedEdges()) {
        const GraphLayoutGenericVertex* source = edge->source() ? edge->source()->anchorItemBottom() : nullptr;
        const GraphLayoutGenericVertex* target = edge->target() ? edge->target()->anchorItemTop() : nullptr;
        edge->setPath(straightPath(pointFrom(source, {bottomOf(source), heightOf(source)}),
                                   pointFrom(target, {topOf(target), -1.0})));
    }
}
