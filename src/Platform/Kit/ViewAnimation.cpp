// The properties every view animates; subclasses add their own keys.

#include "Platform/Kit/View.h"

namespace Kit {

std::optional<AnimatableProperty> View::animatablePropertyForKey(std::string_view key)
{
    if (key == "frame")
        return AnimatableProperty::rect([this] { return frame(); }, [this](const Rect& r) { setFrame(r); });
    if (key == "alphaValue")
        return AnimatableProperty::number([this] { return alphaValue(); }, [this](double a) { setAlphaValue(a); });
    return std::nullopt;
}

} // namespace Kit
