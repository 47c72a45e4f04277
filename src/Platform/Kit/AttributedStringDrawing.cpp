#include "Platform/Kit/AttributedStringDrawing.h"

#include "Platform/Kit/TextLayoutCache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <set>

namespace Kit {

namespace {

struct Piece {
    size_t start;
    size_t length;
    const Font* font;
    const TextAttributes* attributes;
};

// The stretches of the text over which both the font and the attributes stay the same.
std::vector<Piece> pieces(const AttributedString& text)
{
    std::set<size_t> cuts{0, text.length()};
    for (const auto& run : text.runs())
        cuts.insert(run.start);
    for (const auto& run : text.attributeRuns())
        cuts.insert(run.start);
    std::vector<Piece> list;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) {
        size_t start = *it, end = *std::next(it);
        if (end > start && end <= text.length())
            list.push_back({start, end - start, &text.fontAt(start), &text.attributesAt(start)});
    }
    return list;
}

QTextCharFormat formatFor(const Piece& piece)
{
    const TextAttributes& a = *piece.attributes;
    QTextCharFormat format = shapingFormat(piece.font->qFont(), a.underline, a.baselineOffset);
    format.setForeground(a.foreground ? a.foreground->qColor() : QColor(Qt::black));
    if (a.underlineColor)
        format.setUnderlineColor(a.underlineColor->qColor());
    if (a.background)
        format.setBackground(a.background->qColor());
    return format;
}

// Laid out with every attribute in the formats, colours included.
std::shared_ptr<LaidOutText> layOutStyled(const AttributedString& text, const std::vector<Piece>& list, double width)
{
    QList<QTextLayout::FormatRange> formats;
    for (const Piece& piece : list)
        formats.append({int(piece.start), int(piece.length), formatFor(piece)});
    return layOutText(text.string(), text.fontAt(0).qFont(), formats, width);
}

// The one colour of text whose stretches differ at most in what its layout
// keeps (fonts, underline, baseline offset): no background, underline
// colour or shadow. None for any other text.
std::optional<QColor> plainColor(const AttributedString& text)
{
    const std::vector<AttributedString::AttributeRun>& runs = text.attributeRuns();
    if (runs.empty())
        return QColor(Qt::black);
    const TextAttributes& first = runs.front().attributes;
    for (const auto& run : runs) {
        const TextAttributes& a = run.attributes;
        if (a.background || a.underlineColor || a.shadow || a.foreground != first.foreground)
            return std::nullopt;
    }
    return first.foreground ? first.foreground->qColor() : QColor(Qt::black);
}

bool onMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void drawAttributedString(GraphicsContext& context, const AttributedString& text, const Rect& rect)
{
    if (text.length() == 0 || rect.width() <= 0)
        return;
    // Text of one colour is drawn from its kept layout with the colour as the pen.
    std::optional<QColor> color = plainColor(text);
    std::vector<Piece> list;
    std::shared_ptr<const LaidOutText> laid;
    if (color && onMainThread()) {
        laid = TextLayoutCache::shared().layout(text, rect.width());
    } else {
        list = pieces(text);
        laid = layOutStyled(text, list, rect.width());
    }
    const QTextLayout& layout = laid->layout;

    QPainter& painter = context.painter();
    painter.save();
    // Text runs downward whichever way the view's y axis goes.
    if (context.isUpright()) {
        painter.translate(rect.minX(), rect.minY());
    } else {
        painter.translate(rect.minX(), rect.maxY());
        painter.scale(1, -1);
    }
    painter.setClipRect(QRectF(0, 0, rect.width(), laid->shownHeight(rect.height())), Qt::IntersectClip);
    if (color)
        painter.setPen(*color);
    // Shadows first: the same glyphs moved by the offset, in the shadow's
    // colour; the text without a shadow is transparent in this pass.
    std::vector<Size> offsets;
    for (const Piece& piece : list)
        if (const auto& shadow = piece.attributes->shadow;
            shadow && std::find(offsets.begin(), offsets.end(), shadow->offset) == offsets.end())
            offsets.push_back(shadow->offset);
    for (Size offset : offsets) {
        QList<QTextLayout::FormatRange> pass;
        for (const Piece& piece : list) {
            QTextCharFormat format = formatFor(piece);
            const auto& shadow = piece.attributes->shadow;
            bool here = shadow && shadow->offset == offset;
            format.setForeground(here ? shadow->color.qColor() : QColor(Qt::transparent));
            format.setFontUnderline(false);
            format.clearBackground();
            pass.append({int(piece.start), int(piece.length), format});
        }
        layout.draw(&painter, QPointF(offset.width, -offset.height), pass);
    }
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

double drawnHeightForWidth(const AttributedString& text, double width)
{
    if (text.length() == 0 || width <= 0)
        return 0;
    std::shared_ptr<const LaidOutText> laid =
        onMainThread() ? TextLayoutCache::shared().layout(text, width) : layOutStyled(text, pieces(text), width);
    return laid->lineBottoms.empty() ? 0 : laid->lineBottoms.back();
}

std::optional<size_t> characterIndexAtPoint(const AttributedString& text, const Rect& rect, Point point, bool flipped)
{
    if (text.length() == 0 || rect.width() <= 0)
        return std::nullopt;
    std::shared_ptr<const LaidOutText> laid = onMainThread() ? TextLayoutCache::shared().layout(text, rect.width())
                                                             : layOutStyled(text, pieces(text), rect.width());
    const QTextLayout& layout = laid->layout;
    double shown = laid->shownHeight(rect.height());
    // Into the layout's own coordinates: from the top left, y down.
    QPointF at(point.x - rect.minX(), flipped ? point.y - rect.minY() : rect.maxY() - point.y);
    if (at.x() < 0 || at.y() < 0 || at.y() >= shown)
        return std::nullopt;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        if (at.y() < line.y() || at.y() >= line.y() + line.height())
            continue;
        if (at.x() >= line.naturalTextWidth())
            return std::nullopt;
        // The glyph whose box holds the point: the cursor position left of it.
        int cursor = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
        if (cursor < line.textStart() || cursor >= line.textStart() + line.textLength())
            return std::nullopt;
        return size_t(cursor);
    }
    return std::nullopt;
}

} // namespace Kit
