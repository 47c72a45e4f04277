#include "Components/GraphView/GraphSectionHeaderLabel.h"

#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"

#include <QFontMetricsF>
#include <QString>

#include <mutex>

ZF_DEFINE_CLASS(GraphSectionHeaderLabel, Kit::View)

GraphSectionHeaderLabel::GraphSectionHeaderLabel(std::u16string text, Kit::Font font, Kit::Color color)
    : _text(std::move(text)), _font(std::move(font)), _color(std::move(color))
{
}

Kit::Size GraphSectionHeaderLabel::textSize() const
{
    // The height of a line even for an empty text.
    Kit::Size size = zx_size(Kit::AttributedString(_text, _font));
    size.height = zx_size(Kit::AttributedString(u"Mg", _font)).height;
    return size;
}

std::u16string GraphSectionHeaderLabel::displayedText() const
{
    // Glyph layout shares the layout threads' lock.
    std::lock_guard lock(typesetterLock());
    QFontMetricsF metrics(_font.qFont());
    return metrics.elidedText(QString::fromStdU16String(_text), Qt::ElideRight, bounds().width()).toStdU16String();
}

void GraphSectionHeaderLabel::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    Kit::TextAttributes look;
    look.foreground = _color;
    // Unbounded width, so the cut text is never wrapped again.
    Kit::Rect line = bounds();
    line.size.width += 1000;
    Kit::drawAttributedString(context, Kit::AttributedString(displayedText(), _font, look), line);
}
