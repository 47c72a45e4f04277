/*
 * Draws text that is either plain with one font and colour, or styled with its own attributes, and
 * makes links in it clickable. If the styled text is set, it wins and the plain one is empty; the
 * plain setters flatten it back. Drawing and hit testing both start from attributedString(), so a
 * click finds the character that was drawn. A click on a link goes to the delegate first, then to
 * the workspace.
 */
#include "Controls/StaticTextView/StaticTextView.h"

#include "Foundation/String.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Workspace.h"

using namespace Kit;

ZF_DEFINE_CLASS(StaticTextView, Kit::View)

StaticTextView::StaticTextView(const Rect& frame) : View(frame), _textColor(SystemColor::controlText()) {}

const std::u16string& StaticTextView::string() const
{
    return _styled ? _styled->string() : _text;
}

void StaticTextView::setString(const std::u16string& text)
{
    // Copied before the reset, because the argument may refer to the styled text's own string.
    _text = text;
    _styled.reset();
    setNeedsDisplay();
}

void StaticTextView::setFont(const Font& font)
{
    // Saves the characters before the styled text is dropped; its attributes, links included, are
    // lost.
    _text = string();
    _styled.reset();
    _font = font;
    setNeedsDisplay();
}

void StaticTextView::setTextColor(const Color& color)
{
    _text = string();
    _styled.reset();
    _textColor = color;
    setNeedsDisplay();
}

void StaticTextView::setAttributedString(const AttributedString& text)
{
    _styled = text;
    _text.clear();
    setNeedsDisplay();
}

AttributedString StaticTextView::attributedString() const
{
    if (_styled)
        return *_styled;
    TextAttributes attributes;
    attributes.foreground = _textColor;
    return AttributedString(_text, _font, attributes);
}

AttributedString StaticTextView::displayedString() const
{
    const AttributedString text = attributedString();
    AttributedString shown = text;
    // Looked up on the first call and then kept for all views.
    static const Color linkColor = Color::named("link").value_or(Color(0, 0.4, 0.85));
    // Runs of the unchanged copy: restyling `shown` rewrites its own runs.
    for (const AttributedString::AttributeRun& run : text.attributeRuns()) {
        if (!run.attributes.link)
            continue;
        // Starts from the run's own attributes, so that its other styling survives the link colour
        // and underline.
        TextAttributes look = run.attributes;
        look.foreground = linkColor;
        look.underline = true;
        shown.setAttributes(look, run.start, run.length);
    }
    return shown;
}

std::optional<std::string> StaticTextView::linkAtPoint(Point point, size_t* index) const
{
    AttributedString text = attributedString();
    // The link look changes colour and underline but no characters, so indices found in the
    // unstyled text fit the displayed one.
    std::optional<size_t> at = characterIndexAtPoint(text, bounds(), point, isFlipped());
    if (!at)
        return std::nullopt;
    // The index is written only when a link is found; otherwise the caller's value stays.
    const std::optional<std::string>& link = text.attributesAt(*at).link;
    if (link && index)
        *index = *at;
    return link;
}

void StaticTextView::mouseDown(const Event& event)
{
    if (!allowsMouseEvents) {
        // With mouse events off, the click passes up the responder chain.
        if (Responder* next = nextResponder())
            next->mouseDown(event);
        return;
    }
    // Taken here either way, so the views behind never see it.
    size_t index = 0;
    std::optional<std::string> link = linkAtPoint(convertPointFromView(event.locationInWindow(), nullptr), &index);
    if (!link)
        return;
    // A delegate that answers true has handled the link; with no delegate, or on false, it is
    // opened below.
    if (delegate && delegate->textViewClickedOnLink(this, *link, index))
        return;
    Workspace::shared().openURL(*link);
}

void StaticTextView::drawRect(GraphicsContext& context, const Rect&)
{
    drawAttributedString(context, displayedString(), bounds());
}

ZFoundation::ObjPtr<ZFoundation::Object> StaticTextView::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(string()));
}
