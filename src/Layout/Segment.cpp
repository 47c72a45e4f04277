/*
 * Shifts a segment sideways and finds where two segments' lines meet.
 */
#include "Layout/Segment.h"

#include <cmath>

Segment offsetSegment(const Segment& segment, double distance)
{
    double dx = segment.end.x - segment.start.x;
    double dy = segment.end.y - segment.start.y;
    double length = std::hypot(dx, dy);
    if (length == 0)
        return segment;
    // From (0,0) to (10,0) with distance 2 the offset is (0,-2); a negative distance goes to the
    // other side.
    double ox = distance * dy / length;
    double oy = -distance * dx / length;
    return {{segment.start.x + ox, segment.start.y + oy}, {segment.end.x + ox, segment.end.y + oy}};
}

Kit::Point intersection(const Segment& a, const Segment& b)
{
    double ax = a.end.x - a.start.x, ay = a.end.y - a.start.y;
    double bx = b.end.x - b.start.x, by = b.end.y - b.start.y;
    double cross = ax * by - ay * bx;
    // Relative test: offsets of a flattened curve are often parallel up to rounding.
    if (std::abs(cross) <= 1e-12 * std::hypot(ax, ay) * std::hypot(bx, by) || a.end == b.start)
        return a.end;
    // t is not limited to 0..1, so the point may lie beyond either segment: t = 3 is three lengths
    // of a from its start.
    double t = ((b.start.x - a.start.x) * by - (b.start.y - a.start.y) * bx) / cross;
    return {a.start.x + t * ax, a.start.y + t * ay};
}
