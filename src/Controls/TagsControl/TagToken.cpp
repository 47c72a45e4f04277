/*
 * Measures and paints a tag's chip from the token passed in, keeping no state between calls, so
 * one object can serve many chips. Measuring and drawing use the same title, rounding and insets;
 * changing one side alone would move the title out of the room reserved for it.
 */
#include "Controls/TagsControl/TagToken.h"

#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Controls/TextualPickerView/TextualPickerView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/GraphicsContext.h"

#include <cmath>

namespace {
Kit::Size measured(const Kit::AttributedString& title)
{
    // The huge limits keep the width from wrapping the title. Rounding up, 40.2 by 15.6 to 41 by
    // 16, leaves no fraction short when it is drawn.
    Kit::Size size = geom_sizeForWidth(title, 1e6, 1e6);
    return {std::ceil(size.width), std::ceil(size.height)};
}
} // namespace

Kit::AttributedString TagToken::titleOf(const ZFoundation::Object* token)
{
    static const Kit::TextAttributes white{Kit::Color(1, 1, 1), false, 0, std::nullopt};
    // A token without a title gives an empty string rather than failing.
    return Kit::AttributedString(tokenTitleOf(token).value_or(u""), TextualPickerView::textFont(), white);
}

Kit::Size TagToken::sizeOfToken(const ZFoundation::Object* token)
{
    const Kit::EdgeInsets& in = TextualPickerConstants::tokenInsets;
    Kit::Size title = measured(titleOf(token));
    return {title.width + in.left + in.right, title.height + in.top + in.bottom};
}

void TagToken::drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                         std::optional<bool> modal, const Kit::Rect& rect)
{
    Kit::AttributedString title = titleOf(token);
    auto* tag = dynamic_cast<const TagWrapper*>(token);
    // A token that is not a tag is coloured as index 0.
    uint64_t index = tag ? tag->color() : 0;
    // The test asks whether modal holds a value, not what the value is: even a modal of false
    // rules out the dark variant.
    std::optional<Kit::Color> fill = selected && !modal ? Kit::ColorsManagerWrapper::darkBackgroundColorForIndex(index)
                                                        : Kit::ColorsManagerWrapper::colorForIndex(index);
    // With no colour for the index, the title is drawn without a background.
    if (fill) {
        context.setFillColor(*fill);
        Kit::BezierPath::roundedRect(rect, cornerRadius, cornerRadius).fill(context);
    }
    const Kit::EdgeInsets& in = TextualPickerConstants::tokenInsets;
    Kit::drawAttributedString(context, title, {{rect.minX() + in.left, rect.minY() + in.top}, measured(title)});
}
