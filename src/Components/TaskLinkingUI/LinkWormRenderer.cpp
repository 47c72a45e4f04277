/*
 * Turns one diagonal of a box into a single cubic curve and strokes it twice, the wider halo below
 * the link colour. `draw` takes its points from `curve`, so the end circles sit exactly on the
 * curve's ends.
 */
#include "Components/TaskLinkingUI/LinkWormRenderer.h"

#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Platform/Kit/SystemColor.h"

#include <QPainter>
#include <QPainterPath>

using C = LinkerOutletViewConstants;

LinkWormRenderer::Curve LinkWormRenderer::curve(LinkDirection direction, const Kit::Rect& rect)
{
    // Takes back the margin that the drag controller adds around the line's box, which leaves room
    // for the stroke and the end circles.
    Kit::Rect r = rect.insetBy(C::linkLineWidth + 2, C::linkLineWidth + 2);
    double x = r.minX(), y = r.minY(), w = r.width(), h = r.height();
    // Both cases run from left to right, so the start may be the pointer's end. Here a box of 100
    // by 40 at the origin gives (0, 40), (50, 40), (50, 0), (100, 0).
    if (direction == LinkDirection::topRight || direction == LinkDirection::bottomLeft)
        return {{x, y + h}, {x + w / 2, y + h}, {x + w / 2, y}, {x + w, y}};
    // The first control point at the start's height, so that the line leaves
    // the start level, as it arrives at the end.
    return {{x, y}, {x + w / 2, y}, {x + w / 2, y + h}, {x + w, y + h}};
}

void LinkWormRenderer::draw(LinkDirection direction, Kit::GraphicsContext& context, const Kit::Rect& rect)
{
    Curve c = curve(direction, rect);
    QPainterPath path(QPointF(c.start.x, c.start.y));
    path.cubicTo(QPointF(c.control1.x, c.control1.y), QPointF(c.control2.x, c.control2.y), QPointF(c.end.x, c.end.y));
    path.addEllipse(QPointF(c.start.x, c.start.y), 2, 2);
    path.addEllipse(QPointF(c.end.x, c.end.y), 2, 2);
    QPainter& painter = context.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this, a brush left on the painter would fill the area under the curve.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Kit::SystemColor::controlBackground().qColor(), C::linkLineWidth + C::linkOutlineExtraWidth));
    painter.drawPath(path);
    // The numbers are the fallback for when no colour is named "link".
    Kit::Color link = Kit::Color::named("link").value_or(Kit::Color(0.18, 0.45, 0.82));
    painter.setPen(QPen(link.qColor(), C::linkLineWidth));
    painter.drawPath(path);
    painter.restore();
}
