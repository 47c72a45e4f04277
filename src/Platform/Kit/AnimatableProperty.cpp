/*
 * Turns numbers, rectangles and colours into lists of doubles and back, so that one interpolation
 * serves all three. The factories wrap a typed getter and setter in functions that convert on each
 * call.
 */
#include "Platform/Kit/AnimatableProperty.h"

namespace Kit {

AnimatableValue animatableValue(double value)
{
    return {value};
}

AnimatableValue animatableValue(const Rect& rect)
{
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

AnimatableValue animatableValue(const Color& color)
{
    RGBA c = color.rgba();
    return {c.red, c.green, c.blue, c.alpha};
}

AnimatableProperty AnimatableProperty::number(std::function<double()> get, std::function<void(double)> set)
{
    // An empty list sets 0; components after the first are ignored.
    return {[get] { return animatableValue(get()); },
            [set](const AnimatableValue& v) { set(v.empty() ? 0 : v[0]); }};
}

AnimatableProperty AnimatableProperty::rect(std::function<Rect()> get, std::function<void(const Rect&)> set)
{
    return {[get] { return animatableValue(get()); },
            [set](const AnimatableValue& v) {
                // A list of any other length leaves the property as it is.
                if (v.size() == 4)
                    set(Rect(v[0], v[1], v[2], v[3]));
            }};
}

AnimatableProperty AnimatableProperty::color(std::function<Color()> get, std::function<void(const Color&)> set)
{
    return {[get] { return animatableValue(get()); },
            [set](const AnimatableValue& v) {
                if (v.size() == 4)
                    set(Color(v[0], v[1], v[2], v[3]));
            }};
}

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t)
{
    if (from.size() != to.size())
        return to;
    AnimatableValue value(to.size());
    // From {0, 10} to {100, 20} at t = 0.25 gives {25, 12.5}. t is not clamped, so 1.5 would
    // overshoot to {150, 25}.
    for (size_t i = 0; i < to.size(); ++i)
        value[i] = from[i] + (to[i] - from[i]) * t;
    return value;
}

} // namespace Kit
