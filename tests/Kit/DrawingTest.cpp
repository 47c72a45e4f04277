/*
 * Renders small views to images and checks single pixels to verify orientation, clipping, the
 * choice of bitmap, the focus ring and partial redraws. PaintView does the drawing: it fills an
 * area or draws an image and records how often and for which part it was called. Some tests render
 * a view tree directly with renderView, while others show a window and grab its host widget or let
 * its events run. View coordinates go up from the bottom unless a view is flipped, whereas pixel
 * rows count down from the top.
 */
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Fills a rectangle of its own coordinates, or draws an image into it.
class PaintView : public View {
public:
    PaintView(const Rect& frame, bool flipped, Rect area, Color color) : View(frame), _flipped(flipped), _area(area), _color(color) {}
    bool isFlipped() const override { return _flipped; }
    void drawRect(GraphicsContext& context, const Rect& dirty) override
    {
        // Recorded before any drawing, so the counters hold for both branches. The dirty part is
        // only noted: the whole area is painted and clipping is left to the caller.
        ++draws;
        lastDirty = dirty;
        if (image) {
            image->drawInRect(context, _area);
            return;
        }
        context.setFillColor(_color);
        context.fillRect(_area);
    }
    // The ring's mask is the full bounds, so the ring runs around the view's edge.
    Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask(GraphicsContext& context) override { context.fillRect(bounds()); }
    bool acceptsFirstResponder() const override { return true; }

    ObjPtr<Image> image;
    int draws = 0;
    Rect lastDirty;

private:
    bool _flipped;
    Rect _area;
    Color _color;
};

const Color kFillRed{1, 0, 0, 1};
const Color kFillBlue{0, 0, 1, 1};

// Allows a difference of up to 7 in each channel for rounding and blending. Alpha is compared too,
// so an unpainted pixel is not taken for a painted one.
bool isColor(const QImage& image, int x, int y, QColor expected)
{
    QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - expected.red()) < 8 && std::abs(c.green() - expected.green()) < 8 &&
           std::abs(c.blue() - expected.blue()) < 8 && std::abs(c.alpha() - expected.alpha()) < 8;
}

// A 4x4 PNG, red on top and blue below, with a green 8x8 "@2x" sibling.
std::string writeTestImage(const QTemporaryDir& dir)
{
    QImage top(4, 4, QImage::Format_ARGB32);
    top.fill(Qt::blue);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            top.setPixelColor(x, y, Qt::red);
    top.save(dir.filePath("pic.png"));
    // A different colour from the small bitmap makes it plain which of the two was drawn.
    QImage doubled(8, 8, QImage::Format_ARGB32);
    doubled.fill(Qt::green);
    doubled.save(dir.filePath("pic@2x.png"));
    return dir.filePath("pic.png").toStdString();
}

} // namespace

TEST(Drawing, FlippedViewsDrawFromTheTopAndUnflippedFromTheBottom)
{
    Application::shared();
    auto root = adopt(new View({0, 0, 40, 40}));
    auto up = adopt<View>(new PaintView({0, 0, 20, 40}, false, {0, 0, 10, 10}, kFillRed));
    auto down = adopt<View>(new PaintView({20, 0, 20, 40}, true, {0, 0, 10, 10}, kFillBlue));
    root->addSubview(up.get());
    root->addSubview(down.get());
    QImage image = renderView(root.get(), 1);
    // The same area of 10 by 10 at the origin ends up in pixel rows 30 to 39 in the unflipped view
    // and in rows 0 to 9 in the flipped one.
    EXPECT_TRUE(isColor(image, 5, 35, Qt::red)) << "unflipped: bottom left";
    EXPECT_TRUE(isColor(image, 5, 5, Qt::transparent));
    EXPECT_TRUE(isColor(image, 25, 5, Qt::blue)) << "flipped: top left";
    EXPECT_TRUE(isColor(image, 25, 35, Qt::transparent));
    // Drawing is clipped to the view's bounds.
    auto spill = adopt<View>(new PaintView({0, 20, 10, 10}, false, {-50, -50, 200, 200}, kFillBlue));
    up->addSubview(spill.get());
    // The new view spans y 20 to 30 from the bottom, which is 10 to 20 from the top and pixel rows
    // 20 to 39 at scale 2. It is 20 pixels wide, so the pixel at x 30 lies outside it although the
    // fill reaches far beyond.
    image = renderView(root.get(), 2);
    EXPECT_TRUE(isColor(image, 10, 30, Qt::blue));
    EXPECT_TRUE(isColor(image, 30, 30, Qt::transparent));
}

TEST(Drawing, ImagesStayUprightAndUseTheBitmapForThePixelDensity)
{
    Application::shared();
    QTemporaryDir dir;
    auto image = Image::fromFile(writeTestImage(dir));
    ASSERT_TRUE(image);
    // The size is in points and comes from the plain bitmap, not from the 8 by 8 one.
    EXPECT_EQ(image->size(), (Size{4, 4}));
    EXPECT_FALSE(Image::fromFile(dir.filePath("missing.png").toStdString()));
    // A flipped view must not turn the image over: red stays on top in both rounds.
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        auto view = adopt(new PaintView({0, 0, 20, 20}, flipped, {0, 0, 20, 20}, kFillRed));
        view->image = image;
        QImage one = renderView(view.get(), 1);
        EXPECT_TRUE(isColor(one, 10, 2, Qt::red));
        EXPECT_TRUE(isColor(one, 10, 18, Qt::blue));
        // At two pixels per point the result is 40 by 40, and its centre is green, from the
        // doubled bitmap.
        QImage two = renderView(view.get(), 2);
        EXPECT_TRUE(isColor(two, 20, 20, Qt::green));
    }
}

TEST(Drawing, TheWindowPaintsItsViewsAndTheFocusRingOfTheFirstResponder)
{
    auto window = KitTest::shownWindow({100, 100, 60, 40});
    auto view = adopt(new PaintView({10, 10, 20, 10}, false, {0, 0, 20, 10}, kFillRed));
    window->contentView()->addSubview(view.get());
    QImage plain = window->host()->grab().toImage();
    // The view covers y 10 to 20 from the bottom of a 40-point window, so pixel rows 20 to 29.
    EXPECT_TRUE(isColor(plain, 15, 25, Qt::red)) << "bottom left origin, y up";
    // Two points left of the view's edge, where a ring would show. It is read before the focus
    // moves so that the two grabs can be compared.
    QColor outside = plain.pixelColor(8, 25);

    window->makeFirstResponder(view.get());
    QImage focused = window->host()->grab().toImage();
    EXPECT_NE(focused.pixelColor(8, 25), outside) << "a ring around the view";
    EXPECT_TRUE(isColor(focused, 15, 25, Qt::red));
}

TEST(Drawing, RedrawRequestsReachDrawRectWithTheDirtyPart)
{
    auto window = KitTest::shownWindow({100, 100, 60, 40});
    auto view = adopt(new PaintView({10, 10, 40, 20}, true, {0, 0, 40, 20}, kFillRed));
    window->contentView()->addSubview(view.get());
    // Lets the first full paint happen now, so that it is not counted as an answer to the request
    // below.
    QCoreApplication::processEvents();
    int before = view->draws;
    view->setNeedsDisplayInRect({0, 0, 5, 5});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->draws, before + 1);
    // The dirty part may be larger than the one asked for but has to contain it, and it must stay
    // narrower than the whole view.
    EXPECT_TRUE(view->lastDirty.intersection({0, 0, 5, 5}) == Rect(0, 0, 5, 5));
    EXPECT_LT(view->lastDirty.width(), 40);
    // A hidden view is not drawn, even when a redraw of all of it is requested.
    view->setHidden(true);
    view->setNeedsDisplay();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->draws, before + 1);
}
