/*
 * Animates a small picture of a link being dragged from one task to another. A repeating timer
 * raises the progress and asks for a redraw; drawRect then derives the whole picture from the
 * view's size and that progress through geometry(), so no positions are stored between frames.
 * startAnimation and resetAnimation both begin from zero with the old timer gone.
 */
#include "Controls/LinkerOutletView/LinkingOutletTooltipView.h"

#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

using Kit::Point;
using Kit::Rect;

ZF_DEFINE_CLASS(LinkingOutletTooltipView, Kit::View)

namespace {
Kit::Color namedOr(const char* name, Kit::Color fallback)
{
    return Kit::Color::named(name).value_or(fallback);
}
} // namespace

LinkingOutletTooltipView::LinkingOutletTooltipView(const Rect& frame) : View(frame) {}

LinkingOutletTooltipView::~LinkingOutletTooltipView()
{
    stopTimer();
}

// Zero stands for no timer, which makes a second call harmless and lets isAnimating() read the
// same field.
void LinkingOutletTooltipView::stopTimer()
{
    if (_timer)
        Platform::RunLoop::main()->removeTimer(_timer);
    _timer = 0;
}

void LinkingOutletTooltipView::startAnimation()
{
    stopTimer();
    _progress = 0;
    setNeedsDisplay();
    // The timer's callback holds a bare `this`, so it has to be removed before the view goes away;
    // the destructor does that.
    _timer = Platform::RunLoop::main()->addTimer(stepInterval, stepInterval, [this] { advanceProgress(); });
}

void LinkingOutletTooltipView::resetAnimation()
{
    stopTimer();
    _progress = 0;
    setNeedsDisplay();
}

void LinkingOutletTooltipView::advanceProgress()
{
    _progress += stepSize;
    setNeedsDisplay();
    // The step that passes 1 ends the timer and pins the progress at 1, so the finished line stays
    // drawn until the next start or reset.
    if (_progress > 1) {
        stopTimer();
        _progress = 1;
        setNeedsDisplay();
    }
}

// Both tasks are centred on the side edges, so half of each lies outside the view. At 200 by 80
// and progress 0.25, y0 is 25, the start is (36.5, 40.5) and the target (160, 51); t is 0.5, which
// puts the end at (98.25, 45.75).
LinkingOutletTooltipView::Geometry LinkingOutletTooltipView::geometry() const
{
    double w = frame().width(), h = frame().height();
    double y0 = std::round((h - 30) / 2);
    Geometry g;
    g.leftTask = {-50, y0, 100, 30};
    g.rightTask = {w - 50, y0, 100, 30};
    // 13 = (30 - 5) / 2 and 3 = 5 / 2, rounded half away from zero.
    g.outlet = {g.leftTask.maxX() - 13 - 3, g.leftTask.minY() + 13, 5, 5};
    g.start = {g.outlet.midX(), g.outlet.midY()};
    g.target = {g.rightTask.minX() + 10, g.rightTask.maxY() - 4};
    // The square root gives the quick start and slow finish: a quarter of the progress already
    // covers half the way.
    double t = std::sqrt(_progress);
    g.end = {g.start.x + t * (g.target.x - g.start.x), g.start.y + t * (g.target.y - g.start.y)};
    g.endInsideTarget = Kit::BezierPath::roundedRect(g.rightTask, 2, 2).containsPoint(g.end);
    return g;
}

// Only the alpha matters here: at a width of 200 the picture fades in over the first 20 points and
// out over the last 20.
void LinkingOutletTooltipView::drawContentMask(Kit::GraphicsContext& context) const
{
    Rect b = bounds();
    QLinearGradient fade(b.minX(), 0, b.maxX(), 0);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(0.1, QColor(0, 0, 0, 255));
    fade.setColorAt(0.9, QColor(0, 0, 0, 255));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    context.painter().fillRect(QRectF(b.minX(), b.minY(), b.width(), b.height()), fade);
}

void LinkingOutletTooltipView::drawRect(Kit::GraphicsContext& context, const Rect&)
{
    Geometry g = geometry();
    Kit::Color link = namedOr("link", Kit::Color(0.18, 0.45, 0.82));
    Kit::Color edge = namedOr("edge-normal", Kit::Color(0.65, 0.68, 0.71)).withAlphaComponent(0.45);
    Kit::BezierPath left = Kit::BezierPath::roundedRect(g.leftTask, 2, 2);
    Kit::BezierPath right = Kit::BezierPath::roundedRect(g.rightTask, 2, 2);
    context.setFillColor(namedOr("graph-view-vertex-background-normal", Kit::Color(1, 1, 1)));
    left.fill(context);
    right.fill(context);
    context.setStrokeColor(edge);
    left.setLineWidth(1);
    left.stroke(context);
    // The right task lights up as a drop target once the line's end is within its rounded outline.
    context.setStrokeColor(g.endInsideTarget ? link : edge);
    right.setLineWidth(g.endInsideTarget ? 2 : 1);
    right.stroke(context);
    Kit::BezierPath outlet = Kit::BezierPath::oval(g.outlet);
    outlet.setLineWidth(2);
    context.setStrokeColor(LinkerOutletViewConstants::outletStrokeColor());
    outlet.stroke(context);
    if (_progress <= 0)
        return;
    double m = (g.start.x + g.end.x) / 2;
    QPainterPath curve(QPointF(g.start.x, g.start.y));
    // Both control points sit at the middle x, each level with its own end, so the curve leaves
    // and arrives horizontally.
    curve.cubicTo(QPointF(m, g.start.y), QPointF(m, g.end.y), QPointF(g.end.x, g.end.y));
    QPainter& painter = context.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(link.qColor(), 3, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(curve);
    painter.restore();
    context.setFillColor(link.withPressedEffect());
    Kit::BezierPath::oval({g.end.x - 3, g.end.y - 3, 6, 6}).fill(context);
}
