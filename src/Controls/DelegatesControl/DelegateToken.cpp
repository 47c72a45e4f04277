/*
 * Measures and draws a delegate's chip from its title. Both paths use the same font, text and
 * insets, so the space a field reserves fits what is drawn; selection changes the colour and the
 * left offset but not the size. The class adds no state of its own, so one object can serve many
 * chips.
 */
#include "Controls/DelegatesControl/DelegateToken.h"

#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Controls/TextualPickerView/TextualPickerView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <cmath>

namespace {

Kit::Size measured(const Kit::AttributedString& title)
{
    // The huge limits keep a long title from wrapping. Rounding up keeps fractions from being cut
    // off: 41.2 by 15.5 becomes 42 by 16.
    Kit::Size size = geom_sizeForWidth(title, 1e6, 1e6);
    return {std::ceil(size.width), std::ceil(size.height)};
}

Kit::AttributedString titled(const ZFoundation::Object* token, const Kit::Color& colour)
{
    Kit::TextAttributes look;
    look.foreground = colour;
    return Kit::AttributedString(tokenTitleOf(token).value_or(u""), TextualPickerView::textFont(), look);
}

} // namespace

Kit::AttributedString DelegateToken::titleOf(const ZFoundation::Object* token)
{
    return titled(token, Kit::SystemColor::controlText());
}

Kit::Size DelegateToken::sizeOfToken(const ZFoundation::Object* token)
{
    const Kit::EdgeInsets& in = TextualPickerConstants::tokenInsets;
    Kit::Size title = measured(titleOf(token));
    return {title.width + in.left + in.right, title.height + in.top + in.bottom};
}

void DelegateToken::drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                              std::optional<bool>, const Kit::Rect& rect)
{
    Kit::AttributedString title = selected ? titled(token, Kit::Color(1, 1, 1)) : titleOf(token);
    if (selected) {
        context.saveState();
        context.setFillColor(Kit::SystemColor::selectedContentBackground());
        Kit::BezierPath::roundedRect(rect, cornerRadius, cornerRadius).fill(context);
        context.restoreState();
    }
    const Kit::EdgeInsets& in = TextualPickerConstants::tokenInsets;
    // The measured size counts the left inset in both cases; an unselected title starts at the
    // rect's edge and leaves that width free on its right.
    double left = selected ? in.left : 0;
    Kit::drawAttributedString(context, title, {{rect.minX() + left, rect.minY() + in.top}, measured(title)});
}
