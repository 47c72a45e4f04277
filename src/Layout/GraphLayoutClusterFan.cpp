// With n members in all (the root counted) there are m = n - 1 others and
// pc = m / 2 per column; half = 25 + 4 (n - 2) is the distance from the axis
// to each column's inner side. Members at positions 0 .. pc - 1 fill the
// left column, pc .. K the right one, K + 1 (when m is odd) stands on the
// axis.

#include "Layout/GraphLayoutClusterFan.h"

#include "Layout/GraphLayoutGenericEdge.h"

#include <algorithm>
#include <cmath>

// For n = 6 with an axis member this gives perColumn = 2, half = 41, lastColumnMember = 3 and
// laneBase = 6. lane() then puts positions 0, 1, 2 and 3 at axis - 16, - 8, + 16 and + 8, and
// middleLane() is the axis itself. The outermost lanes stay 25 short of the columns. Placement and
// link routing each call this, so both must pass the same hasCentre.
GraphLayoutClusterFan::Columns GraphLayoutClusterFan::columns(bool hasCentre) const
{
    Columns c;
    // Made signed before anything is subtracted: with n = 2 lastColumnMember becomes -1, so no
    // position passes as a column member and the single link is drawn straight.
    c.n = long(cluster()->vertexCount());
    c.perColumn = (c.n - 1) / 2;
    c.half = std::round(25.0 + 4.0 * double(c.n - 2));
    c.lastColumnMember = hasCentre ? c.n - 3 : c.n - 2;
    // Mirrors the lanes of the right column: laneBase - p falls as p rises, so its first member
    // gets the outermost lane, as position 0 does on the left. For n = 5 laneBase is 5, and
    // positions 2 and 3 take lanes 3 and 2.
    c.laneBase = 2 * c.lastColumnMember + 1 - c.perColumn + (hasCentre ? 1 : 0);
    return c;
}

std::vector<GraphLayoutGenericVertex::Ptr> GraphLayoutClusterFan::members() const
{
    std::vector<Ptr> list = orderedChildren();
    // The root must not hold a position: it would push later members one place on and be put into
    // a column itself.
    list.erase(std::remove(list.begin(), list.end(), _rootLayout), list.end());
    return list;
}

GraphLayoutGenericVertex::Ptr GraphLayoutClusterFan::centreOf(const std::vector<Ptr>& members) const
{
    // The count includes the root, so an even one leaves an odd number of others. The one left
    // over is the last in the list, which keeps the column positions before it unbroken.
    bool hasCentre = cluster()->vertexCount() % 2 == 0;
    return hasCentre && !members.empty() ? members.back() : nullptr;
}

void GraphLayoutClusterFan::performLayout()
{
    if (!_rootLayout) {
        setRecommendedSize({});
        return;
    }
    std::vector<Ptr> list = members();
    Ptr centre = centreOf(list);
    // Placement comes first because the links read their end points from the placed vertices;
    // routed earlier, they would follow the old origins.
    Kit::Size size = placeChildren(centre, list);
    layoutEdgesWith(centre, list);
    setRecommendedSize(size);
}

const GraphLayoutGenericVertex* GraphLayoutClusterType3::anchorItemBottom() const
{
    return rootLayout() ? rootLayout()->anchorItemBottom() : nullptr;
}

// The root's top anchor on x = 0 and its bottom on y = 0; members grow
// upwards from 65 above the root, 30 apart; the axis member 30 above the
// highest. Then everything moves so that the fan starts at (0, 0).
Kit::Size GraphLayoutClusterType3::placeChildren(const Ptr& centre, const std::vector<Ptr>& members)
{
    const Ptr& root = rootLayout();
    const Columns c = columns(centre != nullptr);
    const GraphLayoutGenericVertex* top = root->anchorItemTop();
    // Measured inside the root, before it has an origin; only the x is used, so the y given here
    // has no effect.
    const double tx = pointFrom(top, {bottomOf(top), -heightOf(top)}, root.get()).x;
    root->setOrigin({-tx, -root->height()});

    double minX = -tx;
    double maxX = -tx + root->width();
    double minY = 0;
    const double firstBottom = -kRootGap - root->height();
    double bottom = firstBottom;
    long row = 0;
    int column = 0;
    // y grows downwards, so a column climbs through falling values. With a root 40 high and
    // members 40 high, firstBottom is -105; the first member gets y = -145, the next one has its
    // bottom at -175 and y = -215.
    for (const Ptr& member : members) {
        if (member == centre)
            continue;
        double y = bottom - member->height();
        // Once a column has perColumn members the next bottom goes back to firstBottom, so the
        // right column starts level with the left one. The row must be counted before this test
        // and reset after the member is placed.
        bool columnFull = ++row >= c.perColumn;
        bottom = columnFull ? firstBottom : y - kMemberGap;
        // A left member is moved out by its own width so that its right side, where its link
        // starts, is at -half whatever its width.
        double x = column != 0 ? c.half : -c.half - member->width();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + member->width());
        minY = std::min(minY, y);
        member->setOrigin({x, y});
        if (columnFull) {
            ++column;
            row = 0;
        }
    }
    // Handled after the loop because it needs the highest top of both columns. The x extent is
    // widened too, since this member can reach further out than the columns do.
    if (centre) {
        const GraphLayoutGenericVertex* item = centre->anchorItemBottom();
        const double bx = pointFrom(item, {bottomOf(item), -1.0}, centre.get()).x;
        minY -= kMemberGap;
        centre->setOrigin({-bx, minY - centre->height()});
        minY = minY - centre->height();
        minX = std::min(minX, -bx);
        maxX = std::max(maxX, -bx + centre->width());
    }
    for (const Ptr& child : childVertices()) {
        Kit::Point o = child->origin();
        child->setOrigin({o.x - minX, o.y - minY});
    }
    // Before the shift the root's bottom was at y = 0, so the height is just the distance up to
    // minY.
    return {maxX - minX, -minY};
}

void GraphLayoutClusterType3::layoutEdgesWith(const Ptr& centre, const std::vector<Ptr>& members)
{
    if (!rootLayout())
        return;
    const Columns c = columns(centre != nullptr);
    const GraphLayoutGenericVertex* rootTop = rootLayout()->anchorItemTop();
    // Read again from the placed root, because the shift in placeChildren has moved the axis away
    // from x = 0.
    const double axis = pointFrom(rootTop, {bottomOf(rootTop), heightOf(rootTop)}).x;
    const Positions positions = positionsOf(members);
    for (const EdgePtr& edge : childEdges()) {
        const GraphLayoutGenericVertex* source = edge->source();
        const GraphLayoutGenericVertex* target = edge->target();
        // In a fan-in the member is the source of its link, so the source decides column and lane.
        const long p = positionIn(positions, source);
        const GraphLayoutGenericVertex* targetTop = target ? target->anchorItemTop() : nullptr;
        const double endY = pointFrom(targetTop, {topOf(targetTop), 0}).y;
        const GraphLayoutGenericVertex* from = source ? source->anchorItemBottom() : nullptr;
        if (p >= 0 && p < c.perColumn) {
            const double lane = c.lane(axis, p);
            Kit::Point start = pointFrom(from, {widthOf(from), rightOf(from)});
            // Runs right from the member at start.y, turns down on a quarter circle centred one
            // radius left of the lane and one below the start, then drops to the root. A higher
            // member has a lane nearer the axis, so its link passes above the start of the lower
            // one's drop.
            edge->setPath(elbowPath(start, {lane - kElbowRadius, start.y + kElbowRadius}, -90, 0, false,
                                    {lane, endY}));
        } else if (p >= c.perColumn && p <= c.lastColumnMember) {
            const double lane = c.lane(axis, p);
            Kit::Point start = pointFrom(from, {0, leftOf(from)});
            // The mirror image: the arc's centre lies right of the lane and the arc turns the
            // other way, hence 180 and the reversed flag.
            edge->setPath(elbowPath(start, {lane + kElbowRadius, start.y + kElbowRadius}, -90, 180, true,
                                    {lane, endY}));
        } else {
            // The axis member's link, and any link whose member is not found.
            const double mid = c.middleLane(axis);
            Kit::Point start = pointFrom(from, {bottomOf(from), heightOf(from)});
            // Both ends take the lane's x and only their heights from the anchors, so the line is
            // vertical.
            edge->setPath(straightPath({mid, start.y}, {mid, endY}));
        }
    }
}

const GraphLayoutGenericVertex* GraphLayoutClusterType4::anchorItemTop() const
{
    return rootLayout() ? rootLayout()->anchorItemTop() : nullptr;
}

void GraphLayoutClusterType4::offsetChildrenByDelta(double dx)
{
    for (const Ptr& child : childVertices()) {
        Kit::Point o = child->origin();
        child->setOrigin({o.x + dx, o.y});
    }
}

// The mirror of the fan-in: the root's bottom anchor on x = 0 and its top on
// y = 0; members grow downwards from 65 below the root, 30 apart; the axis
// member 30 below the lowest.
Kit::Size GraphLayoutClusterType4::placeChildren(const Ptr& centre, const std::vector<Ptr>& members)
{
    const Ptr& root = rootLayout();
    const Columns c = columns(centre != nullptr);
    const GraphLayoutGenericVertex* bottomItem = root->anchorItemBottom();
    const double bx = pointFrom(bottomItem, {bottomOf(bottomItem), heightOf(bottomItem)}, root.get()).x;
    // The top stays at y = 0 from here on, so later only x has to be shifted.
    root->setOrigin({-bx, 0});

    double minX = -bx;
    double maxX = -bx + root->width();
    double maxY = 0;
    const double firstTop = root->height() + kRootGap;
    double top = firstTop;
    long row = 0;
    int column = 0;
    for (const Ptr& member : members) {
        if (member == centre)
            continue;
        double y = top;
        double bottom = y + member->height();
        // As in the fan-in, a full column sends the next member back to the first row, here
        // firstTop, and the following ones to the right side.
        bool columnFull = ++row >= c.perColumn;
        top = columnFull ? firstTop : bottom + kMemberGap;
        double x = column != 0 ? c.half : -c.half - member->width();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + member->width());
        maxY = std::max(maxY, bottom);
        member->setOrigin({x, y});
        if (columnFull) {
            ++column;
            row = 0;
        }
    }
    if (centre) {
        const GraphLayoutGenericVertex* item = centre->anchorItemTop();
        const double tx = pointFrom(item, {topOf(item), 0}, centre.get()).x;
        // The top anchor, where the link arrives, is put on the axis; the member's own middle may
        // lie elsewhere.
        centre->setOrigin({-tx, maxY + kMemberGap});
        maxY = maxY + kMemberGap + centre->height();
        minX = std::min(minX, -tx);
        maxX = std::max(maxX, -tx + centre->width());
    }
    offsetChildrenByDelta(-minX);
    return {maxX - minX, maxY};
}

void GraphLayoutClusterType4::layoutEdgesWith(const Ptr& centre, const std::vector<Ptr>& members)
{
    if (!rootLayout())
        return;
    const Columns c = columns(centre != nullptr);
    const GraphLayoutGenericVertex* rootBottom = rootLayout()->anchorItemBottom();
    const double axis = pointFrom(rootBottom, {bottomOf(rootBottom), heightOf(rootBottom)}).x;
    const Positions positions = positionsOf(members);
    for (const EdgePtr& edge : childEdges()) {
        const GraphLayoutGenericVertex* source = edge->source();
        const GraphLayoutGenericVertex* target = edge->target();
        // In a fan-out the member is the target, so the lookup uses that end.
        const long p = positionIn(positions, target);
        const GraphLayoutGenericVertex* from = source ? source->anchorItemBottom() : nullptr;
        const double startY = pointFrom(from, {bottomOf(from), heightOf(from)}).y;
        const GraphLayoutGenericVertex* to = target ? target->anchorItemTop() : nullptr;
        if (p >= 0 && p < c.perColumn) {
            const double lane = c.lane(axis, p);
            // The whole member's width, taken on its top item.
            Kit::Point end = pointFrom(to, {widthOf(target), rightOf(to)});
            // Drops down the lane first and turns only one radius above the member's entry height.
            // Position 0 is the highest member and turns off from the outermost lane, while the
            // inner lanes run on to the members below.
            edge->setPath(elbowPath({lane, startY}, {lane - kElbowRadius, end.y - kElbowRadius}, 0, 90, false, end));
        } else if (p >= c.perColumn && p <= c.lastColumnMember) {
            const double lane = c.lane(axis, p);
            Kit::Point end = pointFrom(to, {0, leftOf(to)});
            edge->setPath(elbowPath({lane, startY}, {lane + kElbowRadius, end.y - kElbowRadius}, 180, 90, true, end));
        } else {
            // Also taken when the target has no position among the members.
            const double mid = c.middleLane(axis);
            Kit::Point end = pointFrom(to, {topOf(to), 0});
            edge->setPath(straightPath({mid, startY}, {mid, end.y}));
        }
    }
}
