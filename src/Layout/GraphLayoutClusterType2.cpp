/*
 * Places predecessor, branches and successor from top to bottom, then routes the links by each
 * branch's position in the stack. The same position picks the lane on both sides, so the branch
 * list must keep its order between placing and routing.
 */
#include "Layout/GraphLayoutClusterType2.h"

#include "Layout/GraphLayoutGenericEdge.h"

const GraphLayoutGenericVertex* GraphLayoutClusterType2::anchorItemTop() const
{
    return _left ? _left->anchorItemTop() : nullptr;
}

const GraphLayoutGenericVertex* GraphLayoutClusterType2::anchorItemBottom() const
{
    return _right ? _right->anchorItemBottom() : nullptr;
}

void GraphLayoutClusterType2::performLayout()
{
    // Without both ends nothing is placed or routed, and the size is empty.
    if (!_left || !_right) {
        setRecommendedSize({});
        return;
    }
    // k counts the predecessor, the branches and the successor, less one.
    const double k = double(cluster()->vertexCount()) - 1;

    _left->setOrigin({0, 0});
    const GraphLayoutGenericVertex* leftBottom = _left->anchorItemBottom();
    const Kit::Point corner = pointFrom(leftBottom, {0, heightOf(leftBottom)});
    // Room for all the drop lanes, one bend and 15 more. With two branches k is 3, and the first
    // branch's lane lies 25 + 8 * 3 = 49 from the corner.
    const double middleX = corner.x + kLaneInset + kElbowRadius + kLaneGap * k + 15;
    double y = corner.y + kGap;

    std::vector<Ptr> branches;
    for (const Ptr& child : orderedChildren())
        if (child != _left && child != _right)
            branches.push_back(child);
    for (const Ptr& branch : branches) {
        branch->setOrigin({middleX, y});
        y += kGap + branch->height();
    }
    // y already includes the gap after the last branch.
    _right->setOrigin({2 * middleX - corner.x, y});

    auto* leftCluster = dynamic_cast<const GraphLayoutCluster*>(_left.get());
    auto* rightCluster = dynamic_cast<const GraphLayoutCluster*>(_right.get());
    // When an end is itself a cluster, the links are matched against the vertex inside it that
    // they attach to, not the cluster's own layout.
    const GraphLayoutGenericVertex* out = leftCluster ? leftCluster->output() : _left.get();
    const GraphLayoutGenericVertex* in = rightCluster ? rightCluster->input() : _right.get();
    const Positions positions = positionsOf(branches);

    for (const EdgePtr& edge : childEdges()) {
        const GraphLayoutGenericVertex* source = edge->source();
        const GraphLayoutGenericVertex* target = edge->target();
        if (!source || !target)
            continue;
        if (source == out) {
            long p = positionIn(positions, target);
            // A link from the predecessor to something other than a branch keeps the path it had.
            if (p < 0)
                continue;
            const GraphLayoutGenericVertex* from = source->anchorItemBottom();
            const GraphLayoutGenericVertex* to = target->anchorItemTop();
            // Lanes move left as p grows, so links to lower branches drop past the higher ones
            // without touching their bends.
            Kit::Point start = pointFrom(from, {kLaneInset + kLaneGap * (k - p), heightOf(from)});
            Kit::Point end = pointFrom(to, {-1.0, leftOf(to)});
            edge->setPath(elbowPath(start, {start.x + kElbowRadius, end.y - kElbowRadius}, 180, 90, true, end));
        } else if (target == in) {
            long p = positionIn(positions, source);
            if (p < 0)
                continue;
            const GraphLayoutGenericVertex* from = source->anchorItemBottom();
            const GraphLayoutGenericVertex* to = target->anchorItemTop();
            Kit::Point start = pointFrom(from, {widthOf(from), rightOf(from)});
            // Here the first branch drops furthest right, and each later one 8 further in, under
            // the earlier links' horizontal parts.
            Kit::Point end = pointFrom(to, {widthOf(to) - kLaneInset - kLaneGap * p, -1.0});
            edge->setPath(elbowPath(start, {end.x - kElbowRadius, start.y + kElbowRadius}, -90, 0, false, end));
        }
    }
    Kit::Point rightOrigin = _right->origin();
    setRecommendedSize({rightOrigin.x + _right->width(), rightOrigin.y + _right->height()});
}
