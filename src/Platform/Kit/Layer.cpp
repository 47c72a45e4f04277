// Painting of layers: shadow first, then the fill, the sublayers (clipped
// when the layer masks to its bounds) and the border inside the edge on top.
#include "Platform/Kit/Layer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_ROOT_CLASS(Layer)

Rect autoresizedFrame(const Rect& frame, uint32_t mask, Size oldSize, Size newSize)
{
    // Each axis shares its change among the flexible parts in proportion to their size.
    auto axis = [](double origin, double length, double oldTotal, double newTotal, bool minFlex, bool sizeFlex,
                   bool maxFlex) {
        double delta = newTotal - oldTotal;
        double minPart = minFlex ? origin : 0;
        double sizePart = sizeFlex ? length : 0;
        double maxPart = maxFlex ? oldTotal - origin - length : 0;
        // With all three parts flexible, origin 10 and length 80 in a total of 100 growing to 200
        // become 20 and 160. With only the margins flexible, each margin of 10 takes half of the
        // 100, so the origin becomes 60 and the length stays 80.
        double flexible = minPart + sizePart + maxPart;
        int count = int(minFlex) + int(sizeFlex) + int(maxFlex);
        if (count == 0)
            return std::pair{origin, length};
        // When the flexible parts add up to nothing there is no proportion to follow, so they
        // share the change equally; this also avoids dividing by zero.
        auto share = [&](double part) { return flexible > 0 ? delta * part / flexible : delta / count; };
        double newOrigin = origin + (minFlex ? share(minPart) : 0);
        double newLength = length + (sizeFlex ? share(sizePart) : 0);
        return std::pair{newOrigin, std::max(0.0, newLength)};
    };
    using namespace AutoresizingMask;
    auto [x, w] = axis(frame.minX(), frame.width(), oldSize.width, newSize.width, mask & MinXMargin,
                       mask & WidthSizable, mask & MaxXMargin);
    auto [y, h] = axis(frame.minY(), frame.height(), oldSize.height, newSize.height, mask & MinYMargin,
                       mask & HeightSizable, mask & MaxYMargin);
    return {x, y, w, h};
}

Layer::~Layer()
{
    // Sublayers can outlive this layer through references held elsewhere, and their back pointer
    // is a plain one that would be left dangling.
    for (auto& sub : _sublayers)
        sub->_superlayer = nullptr;
}

void Layer::setFrame(const Rect& frame)
{
    // The old size is kept before it is overwritten because the masks work on the change. A mere
    // move ends early: sublayer frames are relative to this layer and need no update. A resize
    // goes down the tree through the sublayers' own setFrame.
    Size old = _frame.size;
    _frame = frame;
    if (old == frame.size)
        return;
    for (auto& sub : _sublayers)
        if (sub->_autoresizingMask)
            sub->setFrame(autoresizedFrame(sub->_frame, sub->_autoresizingMask, old, frame.size));
}

void Layer::addSublayer(Layer* layer)
{
    insertSublayer(layer, _sublayers.size());
}

void Layer::insertSublayer(Layer* layer, size_t index)
{
    if (!layer || layer == this)
        return;
    // Leaving the old superlayer may drop the last reference to the layer, so it is held until the
    // new list owns it.
    ObjPtr<Layer> keep(layer);
    layer->removeFromSuperlayer();
    // The index is limited after the removal, since moving a layer within the same superlayer has
    // just shortened the list by one.
    _sublayers.insert(_sublayers.begin() + std::min(index, _sublayers.size()), keep);
    layer->_superlayer = this;
}

void Layer::removeFromSuperlayer()
{
    Layer* old = _superlayer;
    if (!old)
        return;
    // The list may hold the last reference; without this one the erase could destroy the layer
    // before its back pointer is cleared. A set back pointer implies an entry in that superlayer's
    // list, which is why the search result is erased unchecked.
    ObjPtr<Layer> keep(this);
    auto& list = old->_sublayers;
    list.erase(std::find(list.begin(), list.end(), this));
    _superlayer = nullptr;
}

namespace {

QPainterPath roundedPath(const Rect& r, double radius)
{
    QPainterPath path;
    // The limits keep opposite corners from overlapping and turn a negative radius into square
    // corners, as when render asks for the inner edge of a border wider than the corner radius: 4
    // - 6 = -2 becomes 0.
    double clamped = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(QRectF(r.minX(), r.minY(), r.width(), r.height()), clamped, clamped);
    return path;
}

// Three box blurs of the alpha channel approximate a Gaussian of that radius.
void blurAlpha(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    int w = image.width(), h = image.height();
    // The pixels are reached through one pointer: scanLine would check
    // for a shared copy at every pixel.
    uchar* bits = image.bits();
    qsizetype stride = image.bytesPerLine();
    // Each row or column is copied here first, because the blur writes back in place and still
    // needs the old values.
    std::vector<int> line(std::max(w, h));
    int box = std::max(1, radius / 3);
    auto pass = [&](bool horizontal) {
        int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> QRgb& {
                int x = horizontal ? i : o, y = horizontal ? o : i;
                return reinterpret_cast<QRgb*>(bits + y * stride)[x];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = qAlpha(at(i));
            // The sum covers the pixel and box neighbours on either side; for a radius of 9, box
            // is 3 and the span 7. Places beyond the edge repeat the edge pixel, so the divisor
            // stays the same.
            int sum = 0, span = 2 * box + 1;
            for (int i = -box; i <= box; ++i)
                sum += line[std::clamp(i, 0, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                at(i) = qRgba(0, 0, 0, sum / span);
                // Slides the window by one: the value entering on the right is added and the one
                // leaving on the left is taken off, so the cost per pixel does not grow with the
                // radius.
                sum += line[std::min(i + box + 1, inner - 1)] - line[std::max(i - box, 0)];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

} // namespace

void Layer::renderShadow(QPainter& painter) const
{
    // A layer with neither a fill nor a border colour casts no shadow, even if its sublayers paint
    // something.
    if (_shadowOpacity <= 0 || !_shadowColor || (!_backgroundColor && !_borderColor))
        return;
    QPainterPath shape = roundedPath(_frame, _cornerRadius);
    QTransform device = painter.worldTransform();
    // The square root of the area factor gives the length factor: a zoom of 2 has determinant 4,
    // so a shadow radius of 5 blurs over 10 pixels. The absolute value is for flipped views, whose
    // determinant is negative.
    double scale = std::sqrt(std::abs(device.determinant()));
    int blur = int(std::ceil(_shadowRadius * scale));
    QRectF area = device.mapRect(shape.boundingRect()).adjusted(-2 * blur, -2 * blur, 2 * blur, 2 * blur);
    QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty())
        return;
    QRgb color = _shadowColor->qColor().rgba();
    // The same shape moved by whole device pixels blurs to the same image.
    auto& cache = _shadowCache;
    // The last condition compares where the frame's corner falls relative to the image's corner. A
    // move by 3 pixels shifts both and reuses the image; a move by half a pixel changes the
    // antialiased edge and builds a new one. Offset and opacity are not compared because they are
    // applied only when drawing.
    bool reusable = cache && cache->frameSize == _frame.size && cache->cornerRadius == _cornerRadius &&
                    cache->blur == blur && cache->color == color && cache->pixels.size() == pixels.size() &&
                    cache->device.m11() == device.m11() && cache->device.m12() == device.m12() &&
                    cache->device.m21() == device.m21() && cache->device.m22() == device.m22() &&
                    std::abs((cache->device.map(QPointF(_frame.minX(), _frame.minY())) - QPointF(cache->pixels.topLeft()) -
                              (device.map(QPointF(_frame.minX(), _frame.minY())) - QPointF(pixels.topLeft())))
                                 .manhattanLength()) < 1e-6;
    if (!reusable) {
        QImage mask(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            // The shape goes through the device transform first and is then shifted, so that the
            // top left of the pixel area lands at 0, 0 of the mask.
            p.translate(-pixels.topLeft());
            p.setTransform(device, true);
            p.fillPath(shape, Qt::black);
        }
        blurAlpha(mask, blur);
        QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(_shadowColor->qColor());
        {
            QPainter p(&shadow);
            // Keeps the colour already in the image but multiplies it by the mask's alpha, so a
            // half transparent shadow colour stays half transparent at its densest.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        cache = std::make_shared<ShadowCache>(ShadowCache{shadow, pixels, device, _frame.size, _cornerRadius, blur, color});
    }
    const QImage& shadow = cache->image;
    painter.save();
    painter.setOpacity(painter.opacity() * _shadowOpacity);
    // Subtracting the mapped origin leaves only the scaling and turning: with a zoom of 2 and any
    // translation, an offset of 0, 3 becomes 0, 6.
    QPointF offset = device.map(QPointF(_shadowOffset.width, _shadowOffset.height)) - device.map(QPointF(0, 0));
    // The image was rendered with the device transform already applied; drawing it under that
    // transform would apply it twice.
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(pixels.topLeft()) + offset, shadow);
    painter.restore();
}

void Layer::render(QPainter& painter) const
{
    if (_opacity <= 0)
        return;
    painter.save();
    // Opacity multiplies down the tree through the painter: a sublayer at 0.5 in a layer at 0.5
    // paints at 0.25.
    painter.setOpacity(painter.opacity() * std::min(_opacity, 1.0));
    renderShadow(painter);
    QPainterPath shape = roundedPath(_frame, _cornerRadius);
    if (_backgroundColor)
        painter.fillPath(shape, _backgroundColor->qColor());
    if (!_sublayers.empty()) {
        // The clip is set before the translation because the shape is in the superlayer's
        // coordinates, while sublayers expect this layer's origin. Both must be undone before the
        // border, which uses the superlayer's coordinates again.
        painter.save();
        if (_masksToBounds)
            painter.setClipPath(shape, Qt::IntersectClip);
        painter.translate(_frame.minX(), _frame.minY());
        for (auto& sub : _sublayers)
            sub->render(painter);
        painter.restore();
    }
    if (_borderColor && _borderWidth > 0) {
        // The border lies inside the edge.
        Rect inner = _frame.insetBy(_borderWidth, _borderWidth);
        // A border so wide that no inside remains fills the whole shape. Otherwise the inner
        // radius shrinks by the border width, 8 with a border of 2 giving 6, which keeps the ring
        // even around the corners.
        QPainterPath ring = inner.isEmpty() ? shape : shape.subtracted(roundedPath(inner, _cornerRadius - _borderWidth));
        painter.fillPath(ring, _borderColor->qColor());
    }
    painter.restore();
}

} // namespace Kit
