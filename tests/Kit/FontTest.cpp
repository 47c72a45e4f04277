// Font sizes are in the program's points, one logical pixel each, whatever
// the screen's resolution; fractional sizes are kept.

#include "Platform/Kit/Font.h"

#include "support/KitTestSupport.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Kit::Font;

TEST(Font, APointSizeDrawsThatManyPixels)
{
    KitTest::startApplication();
    QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
    struct Case {
        std::string name;
        Font font;
        double points;
    };
    const Case cases[] = {
        {"system 13", Font::systemFont(13), 13},
        {"system 24", Font::systemFont(24), 24},
        {"system 12.5", Font::systemFont(12.5), 12.5},
        {"bold 17.25", Font::boldSystemFont(17.25), 17.25},
        {"named 9", Font::named("DejaVu Sans", 9), 9},
        {"a Qt font in pixels", Font::fromQFont([] {
             QFont font;
             font.setPixelSize(20);
             return font;
         }()),
         20},
        {"a Qt font back from ours", Font::fromQFont(Font::systemFont(11.5).qFont()), 11.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.font.pointSize(), c.points, 1e-9);
        // Qt's own reading of the pixel size, on the screen and on an image
        // the program draws into.
        EXPECT_EQ(QFontInfo(c.font.qFont()).pixelSize(), std::lround(c.points));
        QFont onSurface(c.font.qFont(), &surface);
        EXPECT_EQ(QFontInfo(onSurface).pixelSize(), std::lround(c.points));
    }
}
