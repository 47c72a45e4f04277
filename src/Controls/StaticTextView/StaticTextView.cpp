#include "Controls/StaticTextView/StaticTextView.h"

#include "Foundation/String.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_CLASS(StaticTextView, Kit::View)

StaticTextView::StaticTextView(const Rect& frame) : View(frame), _textColor(SystemColor::controlText()) {}

void StaticTextView::setString(const std::u16string& text)
{
    _text = text;
    setNeedsDisplay();
}

void StaticTextView::setFont(const Font& font)
{
    _font = font;
    setNeedsDisplay();
}

void StaticTextView::setTextColor(const Color& color)
{
    _textColor = color;
    setNeedsDisplay();
}

AttributedString StaticTextView::attributedString() const
{
    TextAttributes attributes;
    attributes.foreground = _textColor;
    return AttributedString(_text, _font, attributes);
}

void StaticTextView::mouseDown(const Event& event)
{
    // Taken here: the text does nothing with a click but keeps it from the views behind.
    if (allowsMouseEvents)
        return;
    if (Responder* next = nextResponder())
        next->mouseDown(event);
}

void StaticTextView::drawRect(GraphicsContext& context, const Rect&)
{
    drawAttributedString(context, attributedString(), bounds());
}

ZFoundation::ObjPtr<ZFoundation::Object> StaticTextView::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(_text));
}
