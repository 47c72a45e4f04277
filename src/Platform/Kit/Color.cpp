/*
 * Builds colours that hold a light and a dark value, and resolves them to a single RGBA or Qt
 * colour. Resolving reads the application's appearance at the moment of the call, so a result kept
 * across an appearance change goes stale. The derived colours transform both stored values and so
 * still follow the appearance.
 */
#include "Platform/Kit/Color.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/AssetCatalog.h"

#include <QColor>

#include <algorithm>

namespace Kit {

std::optional<Color> Color::named(std::string_view name)
{
    return AssetCatalog::shared().colorNamed(name);
}

Color Color::withHex(uint32_t hex)
{
    constexpr double scale = 1.0 / 255.0;
    return Color(((hex >> 16) & 0xFF) * scale, ((hex >> 8) & 0xFF) * scale, (hex & 0xFF) * scale, 1.0);
}

std::optional<RGBA> Color::parseHex(std::string_view text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    // Alpha starts at 1 because the seven-character form fills only the first three channels.
    double channels[4] = {0, 0, 0, 1};
    // Starts past the '#' and takes two digits per channel: "#FF8000" gives 255, 128 and 0, so
    // 1.0, about 0.502 and 0.0. The length check keeps `c` within the four channels.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char ch = text[j];
            int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[c] = value / 255.0;
    }
    return RGBA{channels[0], channels[1], channels[2], channels[3]};
}

RGBA Color::rgba() const
{
    return rgba(Application::shared()->effectiveAppearance());
}

RGBA Color::rgba(Appearance appearance) const
{
    return appearance == Appearance::Dark ? _dark : _light;
}

QColor Color::qColor() const
{
    RGBA c = rgba();
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

namespace {
RGBA pressedRGBA(const RGBA& c)
{
    QColor color = QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
    float h, s, v, a;
    color.getHsvF(&h, &s, &v, &a);
    // Qt reports hue -1 for a grey, and passing it back keeps the result grey despite the added
    // saturation.
    QColor result = QColor::fromHsvF(h, std::clamp(s + 0.25f, 0.0f, 1.0f), std::clamp(v - 0.25f, 0.0f, 1.0f), a);
    return {result.redF(), result.greenF(), result.blueF(), c.alpha};
}
} // namespace

Color Color::withPressedEffect() const
{
    return Color(pressedRGBA(_light), pressedRGBA(_dark));
}

Color Color::withAlphaComponent(double alpha) const
{
    RGBA light = _light, dark = _dark;
    light.alpha = alpha;
    dark.alpha = alpha;
    return Color(light, dark);
}

} // namespace Kit
