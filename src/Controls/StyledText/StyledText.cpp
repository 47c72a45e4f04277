/*
 * Keeps a text in one font beside a vector of baseline offsets, one per UTF-16 unit, and measures
 * and paints the two together. Edits change the string and the vector at the same positions,
 * because drawing looks offsets up by text position. Measuring and drawing share the fallback font
 * and the raise scan, so both reserve the same space above the line. Drawing lays the line out
 * once and repaints it for each stretch of equal offset.
 */
#include "Controls/StyledText/StyledText.h"

#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <mutex>

namespace {
constexpr double kDefaultPointSize = 12;
}

StyledText::StyledText(std::u16string text, std::optional<Kit::Font> font, std::optional<Kit::Color> color)
    : _text(std::move(text)), _font(std::move(font)), _color(color), _offsets(_text.size(), 0.0)
{
}

Kit::Font StyledText::effectiveFont() const
{
    return _font ? *_font : Kit::Font::systemFont(kDefaultPointSize);
}

void StyledText::replaceCharacters(size_t start, size_t length, std::u16string_view text)
{
    // The start is clamped first, so the subtraction below cannot wrap round. On a text of 5
    // units, start 3 and length 9 replace the last 2, and start 8 appends.
    start = std::min(start, _text.size());
    length = std::min(length, _text.size() - start);
    _text.replace(start, length, text);
    _offsets.erase(_offsets.begin() + start, _offsets.begin() + start + length);
    _offsets.insert(_offsets.begin() + start, text.size(), 0.0);
}

void StyledText::setBaselineOffset(double offset, size_t start, size_t length)
{
    if (start >= _offsets.size())
        return;
    // Taking the minimum before adding keeps a huge length from overflowing the end index.
    size_t end = start + std::min(length, _offsets.size() - start);
    std::fill(_offsets.begin() + start, _offsets.begin() + end, offset);
}

double StyledText::baselineOffsetAt(size_t index) const
{
    return index < _offsets.size() ? _offsets[index] : 0;
}

double StyledText::highestRaise() const
{
    double raise = 0;
    for (double offset : _offsets)
        raise = std::max(raise, offset);
    return raise;
}

double StyledText::deepestDrop() const
{
    double drop = 0;
    for (double offset : _offsets)
        drop = std::max(drop, -offset);
    return drop;
}

Kit::Size StyledText::size() const
{
    Kit::Size size = geom_sizeForWidth(Kit::AttributedString(_text, effectiveFont()), DBL_MAX, DBL_MAX);
    // Offsets of 4 and -2 add 6 points; a text that measures zero high gets no extra height.
    if (size.height > 0)
        size.height += highestRaise() + deepestDrop();
    return size;
}

void StyledText::drawInRect(Kit::GraphicsContext& context, const Kit::Rect& rect) const
{
    if (_text.empty())
        return;
    QPainter& painter = context.painter();
    painter.save();
    // The flip maps y to minY + maxY - y, which mirrors the rectangle onto itself: for one from 10
    // to 30, 10 lands on 30.
    if (!context.isUpright()) {
        painter.translate(0, rect.minY() + rect.maxY());
        painter.scale(1, -1);
    }
    painter.setPen(_color ? _color->qColor() : QColor(Qt::black));

    // Held until the function returns, so the drawing below runs under the lock as well as the
    // layout.
    std::lock_guard<std::mutex> hold(typesetterLock());
    QTextLayout layout(QString::fromStdU16String(_text), effectiveFont().qFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    QPointF origin(rect.minX(), rect.minY() + highestRaise());

    // Each stretch of equal offset is drawn from the one layout, clipped to
    // its columns, so the glyphs keep their shaping and places.
    const double tall = 1e6;
    // Offsets 0, 0, 5, 5, 0 make three passes.
    for (size_t start = 0; start < _text.size();) {
        size_t end = start + 1;
        while (end < _text.size() && _offsets[end] == _offsets[start])
            ++end;
        double x0 = line.cursorToX(int(start));
        double x1 = line.cursorToX(int(end));
        if (start == 0)
            x0 = -tall;
        if (end == _text.size())
            x1 = tall;
        painter.save();
        // y grows downwards here, so a positive offset is negated to move the text up. The clip is
        // set after the shift and moves with it.
        painter.translate(0, -_offsets[start]);
        painter.setClipRect(QRectF(origin.x() + std::min(x0, x1), origin.y() - tall, std::abs(x1 - x0), 2 * tall),
                            Qt::IntersectClip);
        layout.draw(&painter, origin);
        painter.restore();
        start = end;
    }
    painter.restore();
}
