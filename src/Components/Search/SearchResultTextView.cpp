/*
 * Keeps one attributed string and uses it for measuring, drawing and the accessibility value, so
 * the three agree.
 */
#include "Components/Search/SearchResultTextView.h"

#include "Foundation/String.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"

#include <cmath>

ZF_DEFINE_CLASS(SearchResultTextView, Kit::View)

void SearchResultTextView::setText(Kit::AttributedString text)
{
    _text = std::move(text);
    // Asks for a redraw only; a height obtained earlier from heightForWidth() belongs to the old
    // text.
    setNeedsDisplay();
}

double SearchResultTextView::heightForWidth(double width) const
{
    // Rounds up so that a fraction is not lost: 33.2 becomes 34.
    return _text.length() == 0 ? 0 : std::ceil(geom_heightForWidth(_text, width));
}

void SearchResultTextView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    Kit::drawAttributedString(context, _text, bounds());
}

ZFoundation::ObjPtr<ZFoundation::Object> SearchResultTextView::accessibilityValue() const
{
    return ZFoundation::adopt(new ZFoundation::String(_text.string()));
}
