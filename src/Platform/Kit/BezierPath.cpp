/*
 * Records a path as a flat list of elements in call order; rectangles, ovals and arcs are reduced
 * to the same moves, lines, curves and closes. Filling, stroking, bounds and the hit test of
 * curved paths convert the list to a QPainterPath on the spot, so nothing derived is kept and
 * later edits need no invalidation. Paths of straight edges are hit-tested here with the same
 * winding rule. Flattening makes a copy in which each curve becomes a number of lines worked out
 * from its control points.
 */
#include "Platform/Kit/BezierPath.h"

#include "Platform/Kit/GraphicsContext.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kit {

namespace {
// Control-point distance for a quarter circle of radius 1 drawn as one cubic.
constexpr double kQuarterArc = 0.5522847498;
// More lines than this for one curve only come from absurd coordinates.
constexpr int kMaxLinesPerCurve = 4096;

// (cos, sin) of an angle in degrees, exact at multiples of 90 so that elbows
// built from quarter arcs end on whole coordinates.
Point unitVector(double degrees)
{
    double quarters = degrees / 90;
    // The bound keeps the cast to long long in range and turns infinity away, which equals its own
    // floor.
    if (quarters == std::floor(quarters) && std::abs(quarters) < 1e15) {
        static constexpr Point axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        auto q = static_cast<long long>(quarters) % 4;
        // The remainder keeps the sign of the angle: -90 degrees gives -1, which becomes index 3,
        // the axis (0, -1).
        return axes[q < 0 ? q + 4 : q];
    }
    double radians = degrees * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians)};
}

double length(Point p)
{
    return std::hypot(p.x, p.y);
}

Point pointOnCurve(Point p0, Point c1, Point c2, Point p3, double t)
{
    double u = 1 - t;
    // The Bernstein weights of the four points, which add up to 1; at t = 0.5 they are 1/8, 3/8,
    // 3/8 and 1/8.
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// Lines enough for a uniform split of the cubic to stay within the flatness
// (the bound on the second differences of its control points).
int linesForCurve(Point p0, Point c1, Point c2, Point p3, double flatness)
{
    double dd = std::max(length({p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y}),
                         length({c1.x - 2 * c2.x + p3.x, c1.y - 2 * c2.y + p3.y}));
    // The error falls with the square of the line count, hence the root: a second difference of 60
    // at flatness 0.6 gives sqrt(75) = 8.66, so 9 lines.
    double lines = std::ceil(std::sqrt(0.75 * dd / flatness));
    // Written as a negation so that NaN takes this way too, along with evenly spaced control
    // points, whose count is 0.
    if (!(lines >= 1))
        return 1;
    return lines > kMaxLinesPerCurve ? kMaxLinesPerCurve : static_cast<int>(lines);
}
} // namespace

BezierPath BezierPath::rect(const Rect& r)
{
    BezierPath path;
    path.moveTo(r.origin);
    path.lineTo({r.maxX(), r.minY()});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.close();
    return path;
}

BezierPath BezierPath::oval(const Rect& r)
{
    // With radii of half the sides the straight edges of the rounded rectangle shrink to zero
    // length and four quarter arcs remain.
    return roundedRect(r, r.width() / 2, r.height() / 2);
}

BezierPath BezierPath::roundedRect(const Rect& r, double xRadius, double yRadius)
{
    if (r.isEmpty())
        return {};
    double rx = std::clamp(xRadius, 0.0, r.width() / 2);
    double ry = std::clamp(yRadius, 0.0, r.height() / 2);
    if (rx <= 0 || ry <= 0)
        return rect(r);
    // Distance of each control point from its arc's end towards the corner: about 5.52 for a
    // radius of 10.
    double kx = rx * kQuarterArc;
    double ky = ry * kQuarterArc;
    double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    BezierPath path;
    path.moveTo({x0 + rx, y0});
    path.lineTo({x1 - rx, y0});
    path.curveTo({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
    path.lineTo({x1, y1 - ry});
    path.curveTo({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
    path.lineTo({x0 + rx, y1});
    path.curveTo({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
    path.lineTo({x0, y0 + ry});
    path.curveTo({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
    path.close();
    return path;
}

void BezierPath::moveTo(Point p)
{
    _elements.push_back({ElementKind::Move, {p}});
}

void BezierPath::lineTo(Point p)
{
    _elements.push_back({ElementKind::Line, {p}});
}

void BezierPath::curveTo(Point end, Point control1, Point control2)
{
    // The end point is the first argument but the last stored point, the order in which
    // toQPainterPath and flattened read it.
    _elements.push_back({ElementKind::Curve, {control1, control2, end}});
}

void BezierPath::close()
{
    _elements.push_back({ElementKind::Close, {}});
}

void BezierPath::appendArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    if (!std::isfinite(sweep) || !std::isfinite(radius))
        return;
    // Adds whole turns until the sweep is no longer negative: from 270 to 0 degrees gives -270,
    // which becomes 90.
    if (sweep < 0)
        sweep += 360 * std::ceil(-sweep / 360);
    sweep = std::min(sweep, 360.0);

    auto pointAt = [&](double degrees) {
        Point u = unitVector(degrees);
        return Point{center.x + radius * u.x, center.y + radius * u.y};
    };
    Point start = pointAt(startAngle);
    if (_elements.empty())
        moveTo(start);
    else
        lineTo(start);
    if (sweep <= 0)
        return;

    // The small allowance keeps a sweep that rounding left just above a multiple of 90 from
    // gaining an extra piece.
    int pieces = std::max(1, static_cast<int>(std::ceil(sweep / 90 - 1e-9)));
    double step = sweep / pieces;
    double direction = clockwise ? -1 : 1;
    // The handle length is 4/3 tan(step / 4) times the radius, and degrees * pi / 720 is that
    // quarter step in radians. A 90 degree step at radius 1 gives 0.5523, as in kQuarterArc. The
    // sign turns the handles round for clockwise arcs.
    double handle = 4.0 / 3.0 * std::tan(step * std::numbers::pi / 720) * radius * direction;
    for (int i = 0; i < pieces; ++i) {
        double a = startAngle + direction * step * i;
        // The last piece takes its end from the whole sweep, not from added steps, so that
        // rounding in the step cannot shift the arc's end.
        double b = i + 1 == pieces ? startAngle + direction * sweep : a + direction * step;
        Point ua = unitVector(a), ub = unitVector(b);
        Point p0 = pointAt(a), p1 = pointAt(b);
        curveTo(p1, {p0.x - handle * ua.y, p0.y + handle * ua.x}, {p1.x + handle * ub.y, p1.y - handle * ub.x});
    }
}

BezierPath BezierPath::flattened(double flatness) const
{
    // The negation sends NaN to the default as well as zero and negative values.
    if (!(flatness > 0))
        flatness = defaultFlatness;
    BezierPath flat;
    flat._lineWidth = _lineWidth;
    flat._dash = _dash;
    flat._dashPhase = _dashPhase;
    flat.reserve(_elements.size());
    Point current, subpathStart;
    for (const Element& e : _elements) {
        const Point* p = e.points;
        switch (e.kind) {
        case ElementKind::Move:
            flat.moveTo(p[0]);
            current = subpathStart = p[0];
            break;
        case ElementKind::Line:
            flat.lineTo(p[0]);
            current = p[0];
            break;
        case ElementKind::Curve: {
            // The points are control, control, end; the curve's start is the tracked current
            // point, so each case here must keep it up to date.
            int lines = linesForCurve(current, p[0], p[1], p[2], flatness);
            for (int i = 1; i < lines; ++i)
                flat.lineTo(pointOnCurve(current, p[0], p[1], p[2], double(i) / lines));
            // The end point is copied as stored, not computed at t = 1, so the next element joins
            // without a rounding gap.
            flat.lineTo(p[2]);
            current = p[2];
            break;
        }
        case ElementKind::Close:
            flat.close();
            // Closing takes the pen back to the subpath's start, where a curve that follows
            // without a move begins.
            current = subpathStart;
            break;
        }
    }
    return flat;
}

void BezierPath::setLineDash(std::vector<double> pattern, double phase)
{
    _dash = std::move(pattern);
    _dashPhase = phase;
}

Rect BezierPath::bounds() const
{
    QRectF r = toQPainterPath().boundingRect();
    return {r.x(), r.y(), r.width(), r.height()};
}

Rect BezierPath::controlPointBounds() const
{
    QRectF r = toQPainterPath().controlPointRect();
    return {r.x(), r.y(), r.width(), r.height()};
}

bool BezierPath::containsPoint(Point point) const
{
    bool hasCurves = std::any_of(_elements.begin(), _elements.end(),
                                 [](const Element& e) { return e.kind == ElementKind::Curve; });
    if (hasCurves)
        return toQPainterPath().contains(QPointF(point.x, point.y));

    // Polygons (link outlines among them) are counted here directly: the
    // non-zero winding number, each subpath closed.
    int winding = 0;
    // Counts edges crossing the point's height to its right: +1 for rising y, -1 for falling. Each
    // edge includes its lower end but not its upper one, so a corner shared by two rising edges
    // counts once and level edges never count. For the point (5, 5), the edge (10, 0) to (10, 10)
    // has side 50 and adds 1.
    auto edge = [&](Point a, Point b) {
        double side = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
        if (a.y <= point.y) {
            if (b.y > point.y && side > 0)
                ++winding;
        } else if (b.y <= point.y && side < 0) {
            --winding;
        }
    };
    Point start, current;
    for (const Element& e : _elements) {
        switch (e.kind) {
        case ElementKind::Move:
            // A move closes the subpath before it for counting, even when no close was recorded;
            // the last subpath is closed after the loop.
            edge(current, start);
            start = current = e.points[0];
            break;
        case ElementKind::Line:
            edge(current, e.points[0]);
            current = e.points[0];
            break;
        case ElementKind::Close:
            edge(current, start);
            current = start;
            break;
        case ElementKind::Curve:
            break;
        }
    }
    edge(current, start);
    return winding != 0;
}

QPainterPath BezierPath::toQPainterPath() const
{
    QPainterPath path;
    // Qt's default is the odd-even rule, which would leave holes where subpaths of the same
    // direction overlap.
    path.setFillRule(Qt::WindingFill);
    for (const Element& e : _elements) {
        const Point* p = e.points;
        switch (e.kind) {
        case ElementKind::Move:
            path.moveTo(p[0].x, p[0].y);
            break;
        case ElementKind::Line:
            path.lineTo(p[0].x, p[0].y);
            break;
        case ElementKind::Curve:
            path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case ElementKind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

void BezierPath::fill(GraphicsContext& context) const
{
    context.fillPath(toQPainterPath());
}

void BezierPath::stroke(GraphicsContext& context) const
{
    context.strokePath(toQPainterPath(), _lineWidth, _dash, _dashPhase);
}

} // namespace Kit
