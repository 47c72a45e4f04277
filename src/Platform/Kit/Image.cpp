/*
 * Loads pictures and picks the bitmap to paint them with. An image holds a size in points and a
 * list of bitmaps; fromFile and withBitmaps fill both, and drawInRect compares bitmap widths with
 * that size to choose one. The choice relies on the list ascending by width.
 */
#include "Platform/Kit/Image.h"

#include "Platform/Kit/AssetCatalog.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_ROOT_CLASS(Image)

ObjPtr<Image> Image::named(std::string_view name)
{
    return AssetCatalog::shared().imageNamed(name);
}

ObjPtr<Image> Image::fromFile(const std::string& path)
{
    QImage base(QString::fromStdString(path));
    if (base.isNull())
        return {};
    auto image = ZFoundation::adopt(new Image());
    // The base file's pixels count as points, so a 16 pixel wide file has density 1 and a 32 pixel
    // wide sibling density 2.
    image->_size = {double(base.width()), double(base.height())};
    image->_bitmaps.push_back(base);
    QFileInfo info(QString::fromStdString(path));
    QImage doubled(info.path() + "/" + info.completeBaseName() + "@2x." + info.suffix());
    if (!doubled.isNull())
        image->_bitmaps.push_back(doubled);
    return image;
}

ObjPtr<Image> Image::withBitmaps(Size size, std::vector<QImage> bitmaps)
{
    auto image = ZFoundation::adopt(new Image());
    image->_size = size;
    std::erase_if(bitmaps, [](const QImage& b) { return b.isNull(); });
    std::sort(bitmaps.begin(), bitmaps.end(), [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    image->_bitmaps = std::move(bitmaps);
    return image;
}

void Image::drawInRect(GraphicsContext& context, const Rect& rect, double fraction) const
{
    if (_bitmaps.empty() || rect.isEmpty())
        return;
    QPainter& painter = context.painter();
    // The least dense bitmap that still has a pixel for every device pixel, else the densest.
    QRectF device = painter.worldTransform().mapRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()));
    double density = device.width() / rect.width() * painter.device()->devicePixelRatioF();
    const QImage* bitmap = &_bitmaps.back();
    // At density 2, a 16 point wide image skips its 16 pixel bitmap (16 / 16 = 1) and takes the 32
    // pixel one; the tolerance keeps rounding from rejecting an exact match.
    for (const QImage& b : _bitmaps)
        if (b.width() / _size.width >= density - 1e-6) {
            bitmap = &b;
            break;
        }
    painter.save();
    painter.setOpacity(painter.opacity() * fraction);
    // Mirrors within the rectangle: for y from 10 to 30 each y becomes 40 - y, so the picture
    // turns over but stays in place.
    if (!context.isUpright()) {
        painter.translate(0, rect.minY() + rect.maxY());
        painter.scale(1, -1);
    }
    painter.drawImage(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()), *bitmap);
    painter.restore();
}

} // namespace Kit
