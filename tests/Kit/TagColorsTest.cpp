/*
 * Checks the numbers behind the colours: how a hex value becomes channels, where the palette ends,
 * and how each palette colour relates to its dark partner. Nothing is drawn; the tests resolve a
 * Color with rgba for a given appearance and compare the result. The palette tests loop up to
 * numberOfColors, so the count is pinned to seven first and a shrunken palette can't pass
 * unnoticed.
 */
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/ColorsManagerWrapper.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace Kit;

TEST(TagColors, HexChannelsAreBytesOver255)
{
    struct Case {
        uint32_t hex;
        RGBA rgba;
    };
    // 0x3F4F5C splits into the bytes 63, 79 and 92, each then divided by 255.
    const Case cases[] = {
        {0x3F4F5C, {63 / 255.0, 79 / 255.0, 92 / 255.0, 1}},
        {0xFF0000, {1, 0, 0, 1}},
        {0x0000FF, {0, 0, 1, 1}},
        // Bits above 0xFFFFFF are not a channel.
        {0xAB000000, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        RGBA rgba = Color::withHex(c.hex).rgba(Appearance::Light);
        EXPECT_NEAR(rgba.red, c.rgba.red, 1e-12) << std::hex << c.hex;
        EXPECT_NEAR(rgba.green, c.rgba.green, 1e-12) << std::hex << c.hex;
        EXPECT_NEAR(rgba.blue, c.rgba.blue, 1e-12) << std::hex << c.hex;
        EXPECT_EQ(rgba.alpha, 1.0);
    }
}

TEST(TagColors, PaletteHasSevenColoursAndNoneBeyond)
{
    EXPECT_EQ(ColorsManagerWrapper::numberOfColors(), 7u);
    for (uint64_t i = 0; i < ColorsManagerWrapper::numberOfColors(); ++i) {
        EXPECT_TRUE(ColorsManagerWrapper::colorForIndex(i)) << i;
        EXPECT_TRUE(ColorsManagerWrapper::darkBackgroundColorForIndex(i)) << i;
    }
    EXPECT_FALSE(ColorsManagerWrapper::colorForIndex(7));
    EXPECT_FALSE(ColorsManagerWrapper::darkBackgroundColorForIndex(7));
    // The largest index catches a bounds check that adds one before comparing, since UINT64_MAX +
    // 1 wraps to 0.
    EXPECT_FALSE(ColorsManagerWrapper::darkBackgroundColorForIndex(UINT64_MAX));
}

TEST(TagColors, TheDarkColourIsThePaletteColourPressedKeepingItsHue)
{
    for (uint64_t i = 0; i < ColorsManagerWrapper::numberOfColors(); ++i) {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            Color colour = *ColorsManagerWrapper::colorForIndex(i);
            Color dark = *ColorsManagerWrapper::darkBackgroundColorForIndex(i);
            EXPECT_EQ(dark.rgba(appearance), colour.withPressedEffect().rgba(appearance)) << i;
            // Hue and value can't be read off RGBA, so both colours go through QColor, resolved
            // for the appearance under test.
            auto hsv = [&](const Color& c) {
                RGBA v = c.rgba(appearance);
                return QColor::fromRgbF(float(v.red), float(v.green), float(v.blue)).toHsv();
            };
            QColor a = hsv(colour), b = hsv(dark);
            EXPECT_LT(b.valueF(), a.valueF()) << i << ": darker";
            if (a.saturationF() > 0.2f) // a grey has no hue to keep
                EXPECT_NEAR(a.hueF(), b.hueF(), 0.01) << i << ": the same hue";
        }
    }
}
