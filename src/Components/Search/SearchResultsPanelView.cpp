/*
 * Leaves the placing of its parts to a handler set from outside and makes alphaValue animatable
 * through its getter and setter; other keys go to the base class.
 */
#include "Components/Search/SearchResultsPanelView.h"

ZF_DEFINE_CLASS(SearchResultsPanelView, BackgroundView)

void SearchResultsPanelView::layout()
{
    if (layoutHandler)
        layoutHandler();
}

std::optional<Kit::AnimatableProperty> SearchResultsPanelView::animatablePropertyForKey(std::string_view key)
{
    if (key == "alphaValue")
        return Kit::AnimatableProperty::number([this] { return alphaValue(); },
                                               [this](double alpha) { setAlphaValue(alpha); });
    return BackgroundView::animatablePropertyForKey(key);
}
