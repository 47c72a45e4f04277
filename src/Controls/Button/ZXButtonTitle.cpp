/*
 * Measures and draws a text with a single set of attributes through QPainter, with an optional
 * shadow beneath it. Measuring and drawing take their font from the same place, so a size used for
 * layout matches the glyphs drawn later. A blurred shadow is first rendered into an offscreen
 * image, blurred there and painted before the text.
 */
#include "Controls/Button/ZXButtonTitle.h"

#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Kit;

namespace {

constexpr double kUnlimited = 1e9;
// There is no word-wrap flag, so a narrow rectangle does not wrap the text; glyphs run past the
// box instead.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

// Three passes of a box blur over a premultiplied image come close to a
// Gaussian; pixels beyond the edges count as transparent.
void blurImage(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height(), window = 2 * radius + 1;
    // Each row or column is copied here before it is overwritten, else averaged pixels would feed
    // their neighbours. The longer side fits both directions.
    std::vector<QRgb> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> QRgb& {
                return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? o : i))[horizontal ? i : o];
            };
            for (int i = 0; i < inner; ++i)
                line[size_t(i)] = at(i);
            for (int i = 0; i < inner; ++i) {
                int r = 0, g = 0, b = 0, a = 0;
                for (int k = std::max(0, i - radius); k <= std::min(inner - 1, i + radius); ++k) {
                    QRgb p = line[size_t(k)];
                    r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p);
                }
                // Dividing by the full window even at an edge is what makes outside pixels
                // transparent: with radius 1, two edge pixels of alpha 255 give 510 / 3 = 170.
                at(i) = qRgba(r / window, g / window, b / window, a / window);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

} // namespace

Font ZXButtonTitle::defaultFont()
{
    return Font::named("Helvetica", 12);
}

std::optional<Font> ZXButtonTitle::fontAtStart() const
{
    if (_text.empty())
        return std::nullopt;
    // Unlike font(), this does not fall back to the default, so a caller can tell that no font was
    // set.
    return _attributes.font;
}

Size ZXButtonTitle::size() const
{
    if (_text.empty())
        return {};
    return geom_sizeForWidth(AttributedString(_text, font()), kUnlimited, kUnlimited);
}

void ZXButtonTitle::drawInRect(GraphicsContext& context, const Rect& rect) const
{
    if (_text.empty())
        return;
    QPainter& painter = context.painter();
    QFont qFont = font().qFont();
    // Only the low byte decides: 0x100 masks to 0 and draws no line.
    qFont.setUnderline(_attributes.underline && (*_attributes.underline & 0xFF) != ZXUnderlineStyle::none);
    QString text = QString::fromStdU16String(_text);
    painter.save();
    // Text reads upright: in an unflipped view, turn the rectangle's space over.
    if (!context.isUpright()) {
        // The rectangle maps onto itself: with minY 10 and maxY 30, y becomes 40 - y, so 10 and 30
        // change places.
        painter.translate(0, rect.minY() + rect.maxY());
        painter.scale(1, -1);
    }
    painter.setFont(qFont);
    QRectF box(rect.minX(), rect.minY(), std::max(rect.width(), 1.0), std::max(rect.height(), 1.0));
    if (const auto& shadow = _attributes.shadow) {
        // The offset's y points up; the space here has y down.
        QRectF shadowBox = box.translated(shadow->offset.width, -shadow->offset.height);
        if (shadow->blurRadius <= 0) {
            painter.setPen(shadow->color.qColor());
            painter.drawText(shadowBox, kTextFlags, text);
        } else {
            // Blurred in device pixels, on an image with room for the blur.
            double scale = std::hypot(painter.worldTransform().m11(), painter.worldTransform().m12());
            int pad = int(std::ceil(shadow->blurRadius * scale)) + 1;
            QSizeF pixels = QSizeF(box.size()) * scale;
            QImage image(int(std::ceil(pixels.width())) + 2 * pad, int(std::ceil(pixels.height())) + 2 * pad,
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // This painter must end before the blur touches the pixels, hence the inner block.
                QPainter p(&image);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.translate(pad, pad);
                p.scale(scale, scale);
                p.setFont(qFont);
                p.setPen(shadow->color.qColor());
                p.drawText(QRectF(QPointF(0, 0), box.size()), kTextFlags, text);
            }
            // A blur radius of 3 at scale 2 gives a box radius of 3, a window of 7 pixels.
            blurImage(image, int(std::lround(shadow->blurRadius * scale / 2)));
            // Dividing by the scale returns to the painter's units; the shift by the padding puts
            // the text's origin back on the shadow box's corner.
            painter.drawImage(QRectF(shadowBox.x() - pad / scale, shadowBox.y() - pad / scale,
                                     image.width() / scale, image.height() / scale),
                              image);
        }
    }
    // The pen is set again because an unblurred shadow leaves its own colour in it.
    painter.setPen(_attributes.color ? _attributes.color->qColor() : QColor(Qt::black));
    painter.drawText(box, kTextFlags, text);
    painter.restore();
}
