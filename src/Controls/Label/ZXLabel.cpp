/*
 * Draws one text and sizes itself to it. A setter stores its value and asks for a redraw, and for
 * a new intrinsic size where the change can alter it. Sizing and drawing build the same attributed
 * text, so the size asked for belongs to the text drawn.
 */
#include "Controls/Label/ZXLabel.h"

#include "Foundation/String.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_CLASS(ZXLabel, Kit::View)

ZXLabel::ZXLabel(const Rect& frame) : View(frame), _textColor(SystemColor::controlText()) {}

void ZXLabel::setText(const std::u16string& text)
{
    // Setting an equal text again costs neither a redraw nor a new layout.
    if (text == _text)
        return;
    _text = text;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void ZXLabel::setFont(const Font& font)
{
    _font = font;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void ZXLabel::setTextColor(const Color& color)
{
    _textColor = color;
    // A colour does not change the text's size, so the intrinsic size stays valid.
    setNeedsDisplay();
}

AttributedString ZXLabel::attributedText() const
{
    TextAttributes attributes;
    attributes.foreground = _textColor;
    return AttributedString(_text, _font, attributes);
}

Size ZXLabel::intrinsicContentSize() const
{
    return zx_size(attributedText());
}

void ZXLabel::drawRect(GraphicsContext& context, const Rect&)
{
    drawAttributedString(context, attributedText(), bounds());
}

ZFoundation::ObjPtr<ZFoundation::Object> ZXLabel::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(_text));
}
