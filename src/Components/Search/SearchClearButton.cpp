/*
 * Follows a press from mouse down to mouse up and paints the disc and cross at the opacity its
 * owner sets in alpha. At alpha 0 it paints nothing and starts no press.
 */
#include "Components/Search/SearchClearButton.h"

#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>

ZF_DEFINE_CLASS(SearchClearButton, Kit::View)

void SearchClearButton::mouseDown(const Kit::Event&)
{
    if (alpha > 0)
        _pressed = true;
    setNeedsDisplay();
}

void SearchClearButton::mouseUp(const Kit::Event& event)
{
    // The flag is copied and reset before the handler can run, so a release outside the bounds
    // leaves no press behind.
    bool pressed = _pressed;
    _pressed = false;
    setNeedsDisplay();
    Kit::Point p = convertPointFromView(event.locationInWindow(), nullptr);
    if (pressed && Kit::pointInRect(p, bounds()) && pressHandler) {
        // Running a copy lets the handler replace or clear pressHandler meanwhile.
        auto handler = pressHandler;
        handler();
    }
}

// A filled muted disc with the cross cut out in the field's dark.
void SearchClearButton::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    if (alpha <= 0 || bounds().width() < 4)
        return;
    QPainter& painter = context.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Kit::Rect b = bounds();
    Kit::Color disc = Kit::Color(1, 1, 1, _pressed ? 0.7 : 0.5).withAlphaComponent((_pressed ? 0.7 : 0.5) * alpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc.qColor());
    painter.drawEllipse(QRectF(b.minX() + 1, b.minY() + 1, b.width() - 2, b.height() - 2));
    QPen pen(QColor(0, 0, 0, 200), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Both axes use the width, so a square is assumed: at 16, c is 8 and d 2.88, and the strokes
    // span 5.12 to 10.88.
    const double c = b.width() / 2, d = b.width() * 0.18;
    painter.drawLine(QPointF(b.minX() + c - d, b.minY() + c - d), QPointF(b.minX() + c + d, b.minY() + c + d));
    painter.drawLine(QPointF(b.minX() + c + d, b.minY() + c - d), QPointF(b.minX() + c - d, b.minY() + c + d));
    painter.restore();
}
