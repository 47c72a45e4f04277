#include "Platform/Kit/BezierPath.h"

#include "Platform/Kit/GraphicsContext.h"

#include <QPainterPath>

#include <algorithm>

namespace Kit {

namespace {
// Control-point distance for a quarter circle of radius 1 drawn as one cubic.
constexpr double kQuarterArc = 0.5522847498;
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
    _elements.push_back({Kind::Move, {p}});
}

void BezierPath::lineTo(Point p)
{
    _elements.push_back({Kind::Line, {p}});
}

void BezierPath::curveTo(Point end, Point control1, Point control2)
{
    _elements.push_back({Kind::Curve, {control1, control2, end}});
}

void BezierPath::close()
{
    _elements.push_back({Kind::Close, {}});
}

Rect BezierPath::bounds() const
{
    QRectF r = toQPainterPath().controlPointRect();
    return {r.x(), r.y(), r.width(), r.height()};
}

bool BezierPath::containsPoint(Point point) const
{
    return toQPainterPath().contains(QPointF(point.x, point.y));
}

QPainterPath BezierPath::toQPainterPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Element& e : _elements) {
        const Point* p = e.points;
        switch (e.kind) {
        case Kind::Move:
            path.moveTo(p[0].x, p[0].y);
            break;
        case Kind::Line:
            path.lineTo(p[0].x, p[0].y);
            break;
        case Kind::Curve:
            path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Kind::Close:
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
    context.strokePath(toQPainterPath(), _lineWidth);
}

} // namespace Kit
