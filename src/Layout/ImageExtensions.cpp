/*
 * Encodes an image as PNG in memory and recolours copies of its bitmaps, leaving the source image
 * unchanged.
 */
#include "Layout/ImageExtensions.h"

#include <QBuffer>
#include <QPainter>

std::vector<unsigned char> zx_PNGRepresentation(const Kit::Image& image)
{
    if (image.bitmaps().empty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.bitmaps().back().save(&buffer, "PNG"))
        return {};
    return {bytes.begin(), bytes.end()};
}

ZFoundation::ObjPtr<Kit::Image> zx_tintedWithColor(const Kit::Image& image, const Kit::Color& color)
{
    std::vector<QImage> tinted;
    for (const QImage& bitmap : image.bitmaps()) {
        // The copy needs an alpha channel for source-atop to work with. A translucent colour
        // blends with the pixel already there.
        QImage copy = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&copy);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(copy.rect(), color.qColor());
        // Painting has to end before the bitmap is moved out from under the painter.
        painter.end();
        tinted.push_back(std::move(copy));
    }
    return Kit::Image::withBitmaps(image.size(), std::move(tinted));
}
