#pragma once
// A property of a view that the animator can move step by step: read and
// written as a list of numbers (one for a number, four for a rectangle or a
// colour), which animations interpolate component by component.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Geometry.h"

#include <functional>
#include <vector>

namespace Kit {

using AnimatableValue = std::vector<double>;

struct AnimatableProperty {
    std::function<AnimatableValue()> get;
    std::function<void(const AnimatableValue&)> set;
    // False for a property the view can set by key but does not animate:
    // the animator sets it at once.
    bool animates = true;

    static AnimatableProperty number(std::function<double()> get, std::function<void(double)> set);
    static AnimatableProperty rect(std::function<Rect()> get, std::function<void(const Rect&)> set);
    // Interpolated in RGB with alpha, for the appearance the colour has now.
    static AnimatableProperty color(std::function<Color()> get, std::function<void(const Color&)> set);
};

AnimatableValue animatableValue(double value);
AnimatableValue animatableValue(const Rect& rect);
AnimatableValue animatableValue(const Color& color);

// from + (to - from) x t for every component; `to` where the lengths differ.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

} // namespace Kit
