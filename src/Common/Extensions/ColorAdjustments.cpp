/*
 * Shifts one HSV component of a colour by a delta, and supplies two fixed reds for text that is
 * too long. Both public adjusters go through adjust(), which converts the light and the dark value
 * to HSV and back separately and joins the results into one colour.
 */
#include "Common/Extensions/ColorAdjustments.h"

#include "Platform/Kit/Application.h"

#include <QColor>

#include <algorithm>

namespace {

enum class Component { saturation, brightness };

double clampUnit(double value)
{
    return value <= 0 ? 0 : std::min(value, 1.0);
}

Kit::RGBA adjusted(const Kit::RGBA& c, Component component, double delta, std::optional<double> alpha)
{
    QColor rgb = QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
    float h = 0, s = 0, v = 0, a = 0;
    rgb.getHsvF(&h, &s, &v, &a);
    // A grey has no hue; keep it at 0 so that a stronger grey stays red-free and defined.
    if (h < 0)
        h = 0;
    // Only one component moves, and the sum is clamped: saturation 0.9 with delta 0.3 gives 1.2,
    // stored as 1; 0.2 with delta -0.5 gives -0.3, stored as 0.
    if (component == Component::saturation)
        s = float(clampUnit(s + delta));
    else
        v = float(clampUnit(v + delta));
    // Only a given alpha is clamped, so 1.5 becomes 1; without one the colour's own passes through
    // as it is.
    QColor out = QColor::fromHsvF(h, s, v, float(alpha ? clampUnit(*alpha) : c.alpha)).toRgb();
    return {out.redF(), out.greenF(), out.blueF(), out.alphaF()};
}

Kit::Color adjust(const Kit::Color& color, Component component, double delta, std::optional<double> alpha)
{
    return Kit::Color(adjusted(color.rgba(Kit::Appearance::Light), component, delta, alpha),
                      adjusted(color.rgba(Kit::Appearance::Dark), component, delta, alpha));
}

} // namespace

namespace ColorAdjustments {

Kit::Color adjustingSaturation(const Kit::Color& color, double delta, std::optional<double> alpha)
{
    return adjust(color, Component::saturation, delta, alpha);
}

Kit::Color adjustingBrightness(const Kit::Color& color, double delta, std::optional<double> alpha)
{
    return adjust(color, Component::brightness, delta, alpha);
}

const Kit::Color& overflowBackgroundColor()
{
    static const Kit::Color color(1.0, 0.8808, 0.8828, 1.0);
    return color;
}

const Kit::Color& overflowColor()
{
    static const Kit::Color color(0.8010, 0.0, 0.0, 1.0);
    return color;
}

} // namespace ColorAdjustments
