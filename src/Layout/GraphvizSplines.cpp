// Points closer than single precision's epsilon in both coordinates are the
// same point, as Graphviz computes in floats.

#include "Layout/GraphvizSplines.h"

#include "Layout/BezierPathUtilities.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 1.1920928955078125e-07;

bool samePoint(Kit::Point a, Kit::Point b)
{
    return std::fabs(a.x - b.x) < kEpsilon && std::fabs(a.y - b.y) < kEpsilon;
}

bool onOneLine(Kit::Point p, Kit::Point q, Kit::Point r)
{
    // Level and upright lines are settled first, because the ratios below would divide by zero for
    // them.
    if (std::fabs(p.y - q.y) < kEpsilon)
        return std::fabs(r.y - p.y) < kEpsilon;
    if (std::fabs(p.x - q.x) < kEpsilon)
        return std::fabs(r.x - p.x) < kEpsilon;
    // For p (0,0), q (1,2) and r (2,4) the ratios are -2 and 2, which cancel; with r at (2,3) the
    // sum is -0.5 and the points are not in line.
    return std::fabs((r.x - p.x) / (p.x - q.x) + (p.y - r.y) / (p.y - q.y)) < kEpsilon;
}

} // namespace

Kit::BezierPath pathFromGraphvizSplines(const std::vector<GraphvizSplinePiece>& pieces)
{
    Kit::BezierPath path = BezierPathFactory::bezierPath();
    Kit::Point current{0, 0};
    bool drawn = false;
    for (const auto& piece : pieces) {
        if (piece.points.empty())
            continue;
        Kit::Point start = piece.points.front();
        // Without drawn, a first piece starting at (0,0) would match the initial current and get
        // no moveTo.
        if (!drawn || !samePoint(start, current))
            path.moveTo(start);
        current = start;
        drawn = true;
        // Seven points give two curves, at k = 1 and k = 4; trailing points that do not fill a
        // group of three are not drawn.
        for (size_t k = 1; k + 2 < piece.points.size(); k += 3) {
            Kit::Point c1 = piece.points[k], c2 = piece.points[k + 1], end = piece.points[k + 2];
            if (onOneLine(current, c1, c2)) {
                if (!samePoint(end, current))
                    path.lineTo(end);
            } else {
                path.curveTo(end, c1, c2);
            }
            current = end;
        }
        if (piece.hasEndArrow) {
            Kit::Point last = piece.points.back();
            if (!samePoint(last, current))
                path.moveTo(last);
            path.lineTo(piece.endArrow);
        }
    }
    return path;
}
