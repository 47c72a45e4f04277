#pragma once
// A colour with a value for the light and one for the dark appearance;
// named colours come from the asset catalogue.

#include <cstdint>
#include <optional>
#include <string_view>

class QColor;

namespace Kit {

enum class Appearance;

struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    bool operator==(const RGBA&) const = default;
};

class Color {
public:
    Color() = default;
    Color(double red, double green, double blue, double alpha = 1) : _light{red, green, blue, alpha}, _dark(_light) {}
    Color(RGBA light, RGBA dark) : _light(light), _dark(dark) {}

    // The catalogue's colour of that name; none when it has no such colour.
    static std::optional<Color> named(std::string_view name);
    // 0xRRGGBB, each channel over 255, opaque.
    static Color withHex(uint32_t hex);
    // "#RRGGBB" or "#RRGGBBAA"; none for anything else.
    static std::optional<RGBA> parseHex(std::string_view text);

    // The value for the application's appearance now.
    RGBA rgba() const;
    RGBA rgba(Appearance appearance) const;
    QColor qColor() const;
    // The same colour in both appearances with another alpha.
    Color withAlphaComponent(double alpha) const;
    // The look of the colour on something pressed, in each appearance:
    // saturation up and brightness down by a quarter (HSB, clamped).
    Color withPressedEffect() const;

    bool operator==(const Color&) const = default;

private:
    RGBA _light;
    RGBA _dark;
};

} // namespace Kit
