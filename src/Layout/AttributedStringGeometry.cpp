#include "Layout/AttributedStringGeometry.h"

#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using Kit::AttributedString;

namespace {

// Qt keeps text positions in 26.6 fixed point; wider boxes count as unlimited.
constexpr double kWidestLine = 1 << 24;

bool isParagraphEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2029';
}

struct Paragraph {
    size_t start;
    size_t length;
};

// Paragraphs end at line feeds, carriage returns (CR LF once) and paragraph
// separators. A final separator opens no further paragraph: its empty line
// is the extra fragment that is not counted.
std::vector<Paragraph> paragraphs(const std::u16string& text)
{
    std::vector<Paragraph> list;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isParagraphEnd(text[i]))
            continue;
        list.push_back({start, i - start});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        list.push_back({start, text.size() - start});
    return list;
}

// Lays out one paragraph from `y` down, adding the lines that fit; false once
// a line does not fit.
bool layOutParagraph(const AttributedString& text, const Paragraph& paragraph, double width, double height,
                     double& y, double& usedWidth)
{
    const std::u16string& string = text.string();
    QString part = QString::fromUtf16(string.data() + paragraph.start, qsizetype(paragraph.length));
    const Kit::Font& base = text.fontAt(paragraph.start);
    QTextLayout layout(part, base.qFont());
    // Only runs in another font than the paragraph's first need formats.
    QList<QTextLayout::FormatRange> formats;
    for (const AttributedString::Run& run : text.runs()) {
        size_t from = std::max(run.start, paragraph.start);
        size_t to = std::min(run.start + run.length, paragraph.start + paragraph.length);
        if (from >= to || run.font == base)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(from - paragraph.start);
        range.length = int(to - from);
        range.format.setFont(run.font.qFont());
        formats.append(range);
    }
    if (!formats.isEmpty())
        layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        if (y + line.height() > height) {
            fits = false;
            break;
        }
        usedWidth = std::max(usedWidth, line.naturalTextWidth());
        y += line.height();
    }
    layout.endLayout();
    return fits;
}

} // namespace

std::mutex& typesetterLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

Kit::Size geom_sizeForWidth(const AttributedString& text, double width, double height)
{
    if (text.length() == 0)
        return {0, 0};
    width = width >= 0 ? std::min(width, kWidestLine) : 0;
    height = height >= 0 ? height : 0;
    std::vector<Paragraph> list = paragraphs(text.string());

    double y = 0, usedWidth = 0;
    std::lock_guard<std::mutex> hold(typesetterLock());
    for (const Paragraph& paragraph : list)
        if (!layOutParagraph(text, paragraph, width, height, y, usedWidth))
            break;
    return {usedWidth, y};
}

double geom_heightForWidth(const AttributedString& text, double width)
{
    return geom_sizeForWidth(text, width, DBL_MAX).height;
}

double geom_widthForHeight(const AttributedString& text, double height)
{
    return geom_sizeForWidth(text, DBL_MAX, height).width;
}

Kit::Size zx_size(const AttributedString& text)
{
    Kit::Size size = geom_sizeForWidth(text, DBL_MAX, DBL_MAX);
    return {std::ceil(size.width), std::ceil(size.height)};
}
