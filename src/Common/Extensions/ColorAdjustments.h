#pragma once
// Stronger, paler, lighter or darker variants of a colour in hue,
// saturation and brightness terms, and the two colours that mark text
// beyond a length limit. A colour's light and dark values are adjusted
// each on its own; the receiver is never changed.

#include "Platform/Kit/Color.h"

#include <optional>

namespace ColorAdjustments {

// Saturation + delta, clamped to 0...1; the alpha given, else the colour's own.
Kit::Color adjustingSaturation(const Kit::Color& color, double delta, std::optional<double> alpha = std::nullopt);
// Brightness + delta, clamped to 0...1; the alpha given, else the colour's own.
Kit::Color adjustingBrightness(const Kit::Color& color, double delta, std::optional<double> alpha = std::nullopt);

// A pale red behind a text beyond its length limit.
const Kit::Color& overflowBackgroundColor();
// A dark red: the border of such a field; at alpha 0.25 the characters beyond the limit.
const Kit::Color& overflowColor();

} // namespace ColorAdjustments
