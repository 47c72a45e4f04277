/*
 * Builds small bitmaps in memory, passes them through the PNG export and the tint, and reads
 * single pixels back. Both tests draw on the same pattern at scales 1 and 2, so a bitmap's width
 * tells which one was used. Exact colours are expected where pixels are opaque, and small
 * tolerances at the half-transparent one.
 */
#include "Layout/ImageExtensions.h"

#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

using Kit::Image;

namespace {

// A 4×4 bitmap: a transparent left half, an opaque blue right half and one
// half-transparent red pixel.
QImage sample(int scale = 1)
{
    QImage bitmap(4 * scale, 4 * scale, QImage::Format_ARGB32);
    // A QImage made from a size starts with uninitialised pixels, so the left half needs this
    // fill.
    bitmap.fill(Qt::transparent);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = bitmap.width() / 2; x < bitmap.width(); ++x)
            bitmap.setPixelColor(x, y, QColor(0, 0, 255));
    bitmap.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    return bitmap;
}

// Colours read the application's appearance.
class ImageExtensions : public testing::Test {
protected:
    static void SetUpTestSuite() { KitTest::startApplication(); }
};

} // namespace

TEST_F(ImageExtensions, PNGOfTheDensestBitmap)
{
    auto image = Image::withBitmaps({4, 4}, {sample(2), sample(1)});
    std::vector<unsigned char> png = zx_PNGRepresentation(*image);
    ASSERT_GT(png.size(), 8u);
    QImage read = QImage::fromData(png.data(), int(png.size()), "PNG");
    // Scale 2 gives 4 * 2 = 8 pixels a side; the other bitmap would read back as 4×4.
    EXPECT_EQ(read.size(), QSize(8, 8));
    EXPECT_EQ(read.pixelColor(7, 7), QColor(0, 0, 255));
    EXPECT_EQ(read.pixelColor(0, 0).alpha(), 128);

    // No bitmaps at all and a single null bitmap both give empty data.
    EXPECT_TRUE(zx_PNGRepresentation(*Image::withBitmaps({4, 4}, {})).empty());
    EXPECT_TRUE(zx_PNGRepresentation(*Image::withBitmaps({4, 4}, {QImage()})).empty());
}

TEST_F(ImageExtensions, TintColoursOnlyWhatIsOpaque)
{
    auto image = Image::withBitmaps({4, 4}, {sample(1), sample(2)});
    auto tinted = zx_tintedWithColor(*image, Kit::Color(0, 1, 0));
    ASSERT_EQ(tinted->bitmaps().size(), 2u);
    EXPECT_EQ(tinted->size(), image->size());
    for (const QImage& bitmap : tinted->bitmaps()) {
        QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
        int w = argb.width();
        EXPECT_EQ(argb.pixelColor(w - 1, w - 1), QColor(0, 255, 0)) << w;
        // Column 1 lies in the transparent half at both widths, since 1 < 2 and 1 < 4.
        EXPECT_EQ(argb.pixelColor(1, 1).alpha(), 0) << w;
        QColor half = argb.pixelColor(0, 0);
        EXPECT_NEAR(half.alpha(), 128, 1) << w;
        EXPECT_EQ(half.red(), 0) << w;
        // Green stays near 255 because alpha alone carries the half transparency.
        EXPECT_NEAR(half.green(), 255, 2) << w;
    }
    // The original keeps its colours.
    EXPECT_EQ(image->bitmaps().front().pixelColor(3, 3), QColor(0, 0, 255));
}
