/*
 * Turns on animation for eight appearance properties by adjusting the descriptor the base class
 * builds. The remaining three, hasFill, hasStroke and hasShadow, are on/off switches and still
 * change at once.
 */
#include "Controls/BaseViews/BackgroundView.h"

#include <algorithm>
#include <array>

ZF_DEFINE_CLASS(BackgroundView, GenericBackgroundView)

bool BackgroundView::animatesKey(std::string_view key)
{
    static constexpr std::array<std::string_view, 8> keys = {"contentInset", "fillColor",    "strokeColor",
                                                             "strokeWidth",  "cornerRadius", "shadowOffset",
                                                             "shadowBlurRadius", "shadowColor"};
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::optional<Kit::AnimatableProperty> BackgroundView::animatablePropertyForKey(std::string_view key)
{
    std::optional<Kit::AnimatableProperty> property = GenericBackgroundView::animatablePropertyForKey(key);
    // Keys outside the list, such as "frame", keep whatever animates value the base class gave
    // them.
    if (property && animatesKey(key))
        property->animates = true;
    return property;
}
