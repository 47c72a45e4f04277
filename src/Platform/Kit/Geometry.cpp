/*
 * Combines rectangles and tests points against them, working from their min and max edges. Empty
 * rectangles are settled before any edges are compared, except in the two point tests.
 */
#include "Platform/Kit/Geometry.h"

#include <cmath>

namespace Kit {

Rect Rect::intersection(const Rect& other) const
{
    double x0 = std::max(minX(), other.minX());
    double y0 = std::max(minY(), other.minY());
    double x1 = std::min(maxX(), other.maxX());
    double y1 = std::min(maxY(), other.maxY());
    // Rectangles that merely share an edge do not overlap.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& other) const
{
    // An empty rectangle adds nothing, wherever its origin lies.
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return fromCorners({std::min(minX(), other.minX()), std::min(minY(), other.minY())},
                       {std::max(maxX(), other.maxX()), std::max(maxY(), other.maxY())});
}

Rect Rect::integral() const
{
    if (isEmpty())
        return {};
    // {0.5, 0.5, 1, 1} becomes {0, 0, 2, 2}.
    return fromCorners({std::floor(minX()), std::floor(minY())}, {std::ceil(maxX()), std::ceil(maxY())});
}

Rect Rect::fromCorners(Point a, Point b)
{
    // The corners may come in any order: (5, 1) and (2, 4) give {2, 1, 3, 3}.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool pointInRect(Point p, const Rect& r)
{
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

bool mouseInRect(Point p, const Rect& r, bool flipped)
{
    if (!(p.x >= r.minX() && p.x < r.maxX()))
        return false;
    // Unflipped, with y from 0 to 10, a point at 10 is inside and one at 0 is outside; flipped, it
    // is the reverse.
    return flipped ? (p.y >= r.minY() && p.y < r.maxY()) : (p.y > r.minY() && p.y <= r.maxY());
}

bool rectsIntersect(const Rect& a, const Rect& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
           b.minY() < a.maxY();
}

} // namespace Kit
