/*
 * Paints a view tree by recursion: paint works out a view's device transform and clip, draws its
 * layer and own content, then calls itself for the subviews with that transform and the narrowed
 * clip. A translucent or masked view goes to paintGroup instead, where a second painter runs paint
 * on the same view into an image, which is then masked and blended as a whole. renderView starts
 * the same walk on an image of its own.
 */
#include "Platform/Kit/ViewPainter.h"

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Layer.h"

#include <QPainterPathStroker>
#include <QPalette>
#include <QGuiApplication>

namespace Kit {

QTransform toQTransform(const ViewMapping& m)
{
    // Only y is scaled: with sy -1 and ty 100, a point at y 30 lands at 70.
    return QTransform(1, 0, 0, m.sy, m.tx, m.ty);
}

namespace {
QRectF toQRect(const Rect& r)
{
    return {r.minX(), r.minY(), r.width(), r.height()};
}
} // namespace

QTransform ViewPainter::viewToDevice(const View* view, const QTransform& superToDevice)
{
    QTransform toDevice = toQTransform(view->mappingToSuperview()) * superToDevice;
    const AffineTransform& t = view->transform();
    if (t.isIdentity())
        return toDevice;
    Rect b = view->bounds();
    // Products apply from left to right: the centre of the bounds moves to the origin, the view's
    // transform turns or scales about it, and the centre moves back.
    QTransform aboutCentre = QTransform::fromTranslate(-b.midX(), -b.midY()) * QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) *
                             QTransform::fromTranslate(b.midX(), b.midY());
    return aboutCentre * toDevice;
}

void ViewPainter::paint(View* view, const QTransform& superToDevice, const QRectF& clip, const QRectF& dirty)
{
    if (view->isHidden() || view->alphaValue() <= 0)
        return;
    QTransform toDevice = viewToDevice(view, superToDevice);
    // mapRect gives the upright box around the mapped bounds, so clips stay plain rectangles even
    // under a rotated view.
    QRectF viewClip = toDevice.mapRect(toQRect(view->bounds())).intersected(clip);
    if (!viewClip.isEmpty() && viewClip.intersects(dirty)) {
        // _group names the view whose image is being filled; without that test the inner pass
        // would start another group for it without end. Translucent subviews still get groups of
        // their own.
        if ((view->alphaValue() < 1 || view->hasContentMask()) && view != _group) {
            paintGroup(view, superToDevice, clip, viewClip.intersected(dirty));
            return;
        }
        QRectF drawClip = viewClip.intersected(dirty);
        _painter.save();
        _painter.setTransform(QTransform());
        _painter.setClipRect(drawClip);
        _painter.setTransform(toDevice);
        if (view->wantsLayer()) {
            // With the flag unset, the layer is drawn with the content it already has. The flag
            // must therefore be cleared only after this test.
            if (view->wantsUpdateLayer() && view->needsDisplay())
                view->updateLayer();
            if (Layer* layer = view->layer())
                layer->render(_painter);
        }
        if (!view->wantsLayer() || !view->wantsUpdateLayer()) {
            QRectF dirtyInView = toDevice.inverted().mapRect(drawClip);
            GraphicsContext context(_painter);
            view->drawRect(context, {dirtyInView.x(), dirtyInView.y(), dirtyInView.width(), dirtyInView.height()});
        }
        view->setNeedsDisplayFlag(false);
        _painter.restore();
        // Walks a copy, so the loop holds if drawing changes the list of subviews.
        for (auto& sub : std::vector(view->subviews()))
            paint(sub.get(), toDevice, viewClip, dirty);
    }
    // Takes the superview's clip rather than viewClip, as the ring lies around the shape and may
    // reach past the bounds.
    if (view == _focused)
        drawFocusRing(view, toDevice, clip);
}

void ViewPainter::paintGroup(View* view, const QTransform& superToDevice, const QRectF& clip, const QRectF& area)
{
    // Grows to whole pixels: an area from 10.4 to 20.2 gives an image for 10 to 21.
    QRect pixels = area.toAlignedRect();
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(_painter.renderHints());
        // Moves the top left pixel of the area to the image's origin; transform, clip and dirty
        // rectangle must all shift alike.
        QTransform shift = QTransform::fromTranslate(-pixels.left(), -pixels.top());
        ViewPainter inner(painter, _focused);
        inner._group = view;
        inner.paint(view, superToDevice * shift, shift.mapRect(clip), shift.mapRect(QRectF(pixels)));
    }
    if (view->hasContentMask()) {
        QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter painter(&mask);
            painter.setRenderHints(_painter.renderHints());
            painter.setTransform(viewToDevice(view, superToDevice) * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            GraphicsContext context(painter);
            view->drawContentMask(context);
        }
        QPainter painter(&image);
        // Keeps what is drawn in proportion to the mask's alpha: opaque under 0.5 becomes half
        // transparent, and where the mask is empty nothing stays.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
    }
    _painter.save();
    _painter.setTransform(QTransform());
    // The alpha is applied once to the finished image, so overlapping subviews do not show through
    // each other.
    _painter.setOpacity(_painter.opacity() * view->alphaValue());
    _painter.drawImage(pixels.topLeft(), image);
    _painter.restore();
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
    // The stroke reaches 3 to either side of the outline; taking the shape away leaves the outer
    // 3. The shape is mapped to the device first, so a view's scaling does not change this width.
    QPainterPath ring = stroker.createStroke(shape).united(shape).subtracted(shape);
    QColor color = QGuiApplication::palette().color(QPalette::Highlight);
    color.setAlphaF(0.6f);
    _painter.fillPath(ring, color);
    _painter.restore();
}

QImage renderView(View* view, double scale)
{
    Rect b = view->bounds();
    // A view with empty bounds still gets one pixel, since a painter cannot work on a null image.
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
    // In unflipped bounds from 0 to 100, y 30 becomes 70 and, at scale 2, row 140.
    viewToImage *= QTransform::fromScale(scale, scale);
    QTransform superToDevice = toQTransform(view->mappingToSuperview()).inverted() * viewToImage;
    QRectF all(0, 0, image.width(), image.height());
    // No view is given as focused, so no ring is drawn; a hidden view leaves the image
    // transparent.
    ViewPainter(painter, nullptr).paint(view, superToDevice, all, all);
    return image;
}

} // namespace Kit
