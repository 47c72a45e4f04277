// The knob-only scroller: its knob's geometry, no slot, and the hover colour.
#include "Controls/Scroller/ZXScroller.h"
#include "Platform/Kit/EventLoop.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::pixelIs;

namespace {

// Sets the preferred style, which all scrollers share, for the length of a scope. The destructor
// clears the preference instead of restoring the one before, so after an inner scope ends the
// outer one's style is no longer in force.
class StyleScope {
public:
    explicit StyleScope(ScrollerStyle style) { Scroller::setPreferredScrollerStyle(style); }
    ~StyleScope() { Scroller::setPreferredScrollerStyle(std::nullopt); }
};

class Flipped : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// The colour as it is at this moment, so during an animation the alpha lies between 0.25 at rest
// and 0.6 under the mouse.
double knobAlpha(ZXScroller* scroller)
{
    return scroller->_knobColor().rgba().alpha;
}

// A scroll view in a window with a ZXScroller over a tall document.
struct ScrollerWindow {
    ScrollerWindow()
    {
        window = KitTest::shownWindow({100, 100, 300, 200});
        scrollView = adopt(new ScrollView({10, 10, 200, 150}));
        scrollView->setHasVerticalScroller(true);
        scroller = adopt(new ZXScroller({0, 0, 15, 100}));
        scrollView->setVerticalScroller(scroller.get());
        scrollView->setDocumentView(adopt(new Flipped({0, 0, 185, 600})).get());
        window->contentView()->addSubview(scrollView.get());
        window->layoutIfNeeded();
        // Parks the pointer outside the scroll view, which ends at x = 210, so each test starts
        // with the knob at rest.
        KitTest::movePointer(window.get(), {280, 180});
    }
    ObjPtr<Window> window;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<ZXScroller> scroller;
};

} // namespace

TEST(ZXScroller, DrawsASlimRoundKnobAndNoSlotWithLegacyScrollers)
{
    StyleScope legacy(ScrollerStyle::Legacy);
    Application::shared();
    auto scroller = adopt(new ZXScroller({0, 0, 15, 100}));
    scroller->setKnobProportion(0.5);
    EXPECT_EQ(scroller->rectForPart(ScrollerPart::Knob), (Rect{0, 0, 15, 50}));
    // The width is 15 - 4 - 3 = 8, twice the radius, so the ends are half circles.
    EXPECT_EQ(scroller->customKnobRect(), (Rect{4, 0, 8, 50})) << "4 points left, 3 right, radius 4";
    EXPECT_FALSE(scroller->isOpaque());
    EXPECT_TRUE(scroller->isCompatibleWithOverlayScrollers());
    EXPECT_EQ(scroller->_knobColor().rgba(), (RGBA{1, 1, 1, 0.25}));

    // At scale 1 a pixel is a point: the knob fills columns 4 to 11 and rows 0 to 49, which makes
    // columns 3 and 12 the first ones outside it.
    QImage image = renderView(scroller.get(), 1);
    QColor knob = image.pixelColor(8, 25);
    EXPECT_NEAR(knob.alphaF(), 0.25, 0.02);
    EXPECT_EQ(knob.red(), 255);
    EXPECT_TRUE(pixelIs(image, 3, 25, Qt::transparent));
    EXPECT_TRUE(pixelIs(image, 12, 25, Qt::transparent));
    EXPECT_TRUE(pixelIs(image, 8, 75, Qt::transparent)) << "no slot: the content shows through";
    EXPECT_TRUE(pixelIs(image, 4, 0, Qt::transparent)) << "the knob's ends are round";

    // A standard scroller of the same size is opaque at the same pixel, so the transparency above
    // is ZXScroller's doing.
    auto plain = adopt(new Scroller({0, 0, 15, 100}));
    plain->setKnobProportion(0.5);
    EXPECT_EQ(renderView(plain.get(), 1).pixelColor(8, 75).alpha(), 255) << "the standard scroller draws its slot";

    StyleScope overlay(ScrollerStyle::Overlay);
    image = renderView(scroller.get(), 1);
    // The slim knob's alpha of 0.25 is about 64 of 255 and its red is 255, so a denser and darker
    // pixel cannot come from it.
    EXPECT_GT(image.pixelColor(8, 25).alpha(), 64) << "the standard knob with overlay scrollers";
    EXPECT_LT(image.pixelColor(8, 25).red(), 128);
}

TEST(ZXScroller, BrightensWhileTheMouseIsOverItAndFadesBack)
{
    StyleScope legacy(ScrollerStyle::Legacy);
    ScrollerWindow w;
    ZXScroller* scroller = w.scroller.get();
    ASSERT_EQ(scroller->superview(), w.scrollView.get());
    KitTest::movePointerTo(scroller, {7, 20});
    EXPECT_LT(knobAlpha(scroller), 0.5) << "the change is animated, not immediate";
    // The margin of 0.15 seconds lets the animation reach its end, since the exact final value is
    // compared next.
    EventLoop::runFor(ZXScroller::knobColorAnimationDuration + 0.15);
    EXPECT_DOUBLE_EQ(knobAlpha(scroller), 0.6);

    // A rebuild of the area under the pointer (after a resize) keeps it bright.
    w.scrollView->setFrameSize({200, 160});
    w.window->layoutIfNeeded();
    // Applies the rebuilt tracking area now, so that the wait below would show any fade it set
    // off.
    w.window->flushTrackingUpdates();
    EventLoop::runFor(ZXScroller::knobColorAnimationDuration + 0.15);
    EXPECT_DOUBLE_EQ(knobAlpha(scroller), 0.6);

    KitTest::movePointer(w.window.get(), {280, 180});
    EventLoop::runFor(ZXScroller::knobColorAnimationDuration + 0.15);
    EXPECT_DOUBLE_EQ(knobAlpha(scroller), 0.25);
}

// The colour follows the mouse apart from the drawing: overlay style draws the standard knob, yet
// _knobColor() still reaches 0.6.
TEST(ZXScroller, HoverColourChangesWithOverlayScrollersToo)
{
    StyleScope overlay(ScrollerStyle::Overlay);
    ScrollerWindow w;
    w.scrollView->flashScrollers();
    KitTest::movePointerTo(w.scroller.get(), {7, 20});
    EventLoop::runFor(ZXScroller::knobColorAnimationDuration + 0.15);
    EXPECT_DOUBLE_EQ(knobAlpha(w.scroller.get()), 0.6);
    EXPECT_TRUE(ZXScroller::animatesKey("_knobColor"));
    EXPECT_FALSE(ZXScroller::animatesKey("frame"));
}
