#include "Platform/Kit/ViewPainter.h"

#include "Platform/Kit/GraphicsContext.h"

#include <QPainterPathStroker>
#include <QPalette>
#include <QGuiApplication>

namespace Kit {

QTransform toQTransform(const ViewMapping& m)
{
    return QTransform(1, 0, 0, m.sy, m.tx, m.ty);
}

namespace {
QRectF toQRect(const Rect& r)
{
    return {r.minX(), r.minY(), r.width(), r.height()};
}
} // namespace

void ViewPainter::paint(View* view, const QTransform& superToDevice, const QRectF& clip, const QRectF& dirty)
{
    if (view->isHidden())
        return;
    QTransform toDevice = toQTransform(view->mappingToSuperview()) * superToDevice;
    QRectF viewClip = toDevice.mapRect(toQRect(view->bounds())).intersected(clip);
    if (!viewClip.isEmpty() && viewClip.intersects(dirty)) {
        QRectF drawClip = viewClip.intersected(dirty);
        _painter.save();
        _painter.setTransform(QTransform());
        _painter.setClipRect(drawClip);
        _painter.setTransform(toDevice);
        QRectF dirtyInView = toDevice.inverted().mapRect(drawClip);
        GraphicsContext context(_painter);
        view->drawRect(context, {dirtyInView.x(), dirtyInView.y(), dirtyInView.width(), dirtyInView.height()});
        _painter.restore();
        for (auto& sub : std::vector(view->subviews()))
            paint(sub.get(), toDevice, viewClip, dirty);
    }
    if (view == _focused)
        drawFocusRing(view, toDevice, clip);
}

void ViewPainter::drawFocusRing(View* view, const QTransform& toDevice, const QRectF& clip)
{
    if (view->focusRingType() == FocusRingType::None || view->focusRingMaskBounds().isEmpty())
        return;
    _painter.save();
    _painter.setTransform(toDevice);
    GraphicsContext mask(_painter, true);
    view->drawFocusRingMask(mask);
    QPainterPath shape = toDevice.map(mask.collectedMask());
    _painter.setTransform(QTransform());
    _painter.setClipRect(clip);
    QPainterPathStroker stroker;
    stroker.setWidth(6);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath ring = stroker.createStroke(shape).united(shape).subtracted(shape);
    QColor color = QGuiApplication::palette().color(QPalette::Highlight);
    color.setAlphaF(0.6f);
    _painter.fillPath(ring, color);
    _painter.restore();
}

QImage renderView(View* view, double scale)
{
    Rect b = view->bounds();
    QImage image(qMax(1, qRound(b.width() * scale)), qMax(1, qRound(b.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Put the view's bounds at the image's top left; the superview transform
    // is whatever makes that so after the view's own mapping.
    QTransform viewToImage = view->isFlipped() ? QTransform(1, 0, 0, 1, -b.minX(), -b.minY())
                                               : QTransform(1, 0, 0, -1, -b.minX(), b.maxY());
    viewToImage *= QTransform::fromScale(scale, scale);
    QTransform superToDevice = toQTransform(view->mappingToSuperview()).inverted() * viewToImage;
    QRectF all(0, 0, image.width(), image.height());
    ViewPainter(painter, nullptr).paint(view, superToDevice, all, all);
    return image;
}

} // namespace Kit
