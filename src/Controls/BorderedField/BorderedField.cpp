// The box is filled inside its rounded outline; with a fill, the strokes are
// clipped to the outline too, so an inner band of _borderInnerColor
// (_lineWidth wide) lies under a half-width band of the border colour, both
// inside the box. Without a fill they straddle the edge.
#include "Controls/BorderedField/BorderedField.h"

#include "Controls/BorderedField/OverflowColors.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <QPainter>

#include <algorithm>

using namespace Kit;

ZF_DEFINE_CLASS(BorderedField, Kit::View)

BorderedField::BorderedField(const Rect& frame) : View(frame)
{
    _look.fillColor = SystemColor::controlBackground();
}

void BorderedField::set_inset(double inset)
{
    _look.inset = inset;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void BorderedField::setHasFill(bool hasFill)
{
    _look.hasFill = hasFill;
    setNeedsDisplay();
}

void BorderedField::set_fillColor(const Color& color)
{
    _look.fillColor = color;
    setNeedsDisplay();
}

void BorderedField::setHasStroke(bool hasStroke)
{
    _look.hasStroke = hasStroke;
    setNeedsDisplay();
}

void BorderedField::set_borderColor(const Color& color)
{
    _look.borderColor = color;
    setNeedsDisplay();
}

void BorderedField::set_borderInnerColor(const Color& color)
{
    _look.borderInnerColor = color;
    setNeedsDisplay();
}

void BorderedField::set_cornerRadius(double radius)
{
    _look.cornerRadius = radius;
    setNeedsDisplay();
}

void BorderedField::set_lineWidth(double width)
{
    _look.lineWidth = width;
    setNeedsDisplay();
}

void BorderedField::set_minHeight(double height)
{
    _look.minHeight = height;
    invalidateIntrinsicContentSize();
}

void BorderedField::invalidateIntrinsicContentSize()
{
    View::invalidateIntrinsicContentSize();
    if (_sizeObserver)
        _sizeObserver(this);
}

void BorderedField::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    View::drawRect(context, dirtyRect);
    Rect box = bounds();
    // Round corners stay round: a radius past half the shorter side is clamped.
    double radius = std::clamp(_look.cornerRadius, 0.0, std::min(box.width(), box.height()) / 2);
    BezierPath path = BezierPath::roundedRect(box, radius, radius);
    bool overflow = isSizeOverflow();
    context.saveState();
    if (hasFill()) {
        context.painter().setClipPath(path.toQPainterPath(), Qt::IntersectClip);
        context.setFillColor(overflow ? overflowFillColor() : _look.fillColor);
        context.fillRect(box);
    }
    if (_look.hasStroke) {
        path.setLineWidth(2 * _look.lineWidth);
        context.setStrokeColor(_look.borderInnerColor);
        path.stroke(context);
        path.setLineWidth(_look.lineWidth);
        context.setStrokeColor(overflow ? overflowStrokeColor() : _look.borderColor);
        path.stroke(context);
    }
    context.restoreState();
}
