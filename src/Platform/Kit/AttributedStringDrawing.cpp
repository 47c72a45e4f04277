#include "Platform/Kit/AttributedStringDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <set>

namespace Kit {

namespace {

// One layout for the whole text: paragraph ends become line separators of
// the same length, and the line feed of a CR LF an invisible mark.
QString layoutText(const std::u16string& text)
{
    QString s = QString::fromUtf16(text.data(), qsizetype(text.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            s[i] = QChar::LineSeparator;
            s[++i] = QChar(0x200B);
        } else if (c == u'\n' || c == u'\r' || c == u'\u2029') {
            s[i] = QChar::LineSeparator;
        }
    }
    return s;
}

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
    QTextCharFormat format;
    format.setFont(piece.font->qFont());
    const TextAttributes& a = *piece.attributes;
    format.setForeground(a.foreground ? a.foreground->qColor() : QColor(Qt::black));
    if (a.underline)
        format.setFontUnderline(true);
    if (a.underlineColor)
        format.setUnderlineColor(a.underlineColor->qColor());
    if (a.background)
        format.setBackground(a.background->qColor());
    if (a.baselineOffset != 0) {
        // Qt counts the offset in percent of the font's height.
        double height = QFontMetricsF(piece.font->qFont()).height();
        if (height > 0)
            format.setBaselineOffset(a.baselineOffset / height * 100);
    }
    return format;
}

// Sets the text and its formats on `layout` and breaks it into lines of the
// rectangle's width; answers the height of the lines shown: every line is
// laid out, and those after the first that end below the rectangle are
// clipped away whole.
double layOut(QTextLayout& layout, const AttributedString& text, const std::vector<Piece>& list, const Rect& rect)
{
    QList<QTextLayout::FormatRange> formats;
    for (const Piece& piece : list)
        formats.append({int(piece.start), int(piece.length), formatFor(piece)});
    layout.setText(layoutText(text.string()));
    layout.setFont(text.fontAt(0).qFont());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    double shown = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(rect.width());
        line.setPosition({0, y});
        y += line.height();
        if (shown == 0 || y <= rect.height() + 0.01)
            shown = y;
    }
    layout.endLayout();
    return std::min(shown, rect.height());
}

} // namespace

void drawAttributedString(GraphicsContext& context, const AttributedString& text, const Rect& rect)
{
    if (text.length() == 0 || rect.width() <= 0)
        return;
    std::vector<Piece> list = pieces(text);
    QTextLayout layout;
    double shown = layOut(layout, text, list, rect);

    QPainter& painter = context.painter();
    painter.save();
    // Text runs downward whichever way the view's y axis goes.
    if (context.isUpright()) {
        painter.translate(rect.minX(), rect.minY());
    } else {
        painter.translate(rect.minX(), rect.maxY());
        painter.scale(1, -1);
    }
    painter.setClipRect(QRectF(0, 0, rect.width(), shown), Qt::IntersectClip);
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

std::optional<size_t> characterIndexAtPoint(const AttributedString& text, const Rect& rect, Point point, bool flipped)
{
    if (text.length() == 0 || rect.width() <= 0)
        return std::nullopt;
    QTextLayout layout;
    double shown = layOut(layout, text, pieces(text), rect);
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
