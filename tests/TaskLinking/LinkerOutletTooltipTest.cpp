// The linking knob's tooltip: where the bubble stands, its fade in and out
// on the test clock, clicks while it shows ignored, the knob's own tool tip
// taken away meanwhile, and the illustration's steps.
#include "Controls/LinkerOutletView/LinkerOutletTooltip.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

namespace {

using Kit::Rect;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

struct TooltipScene {
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 600, 300});
    ObjPtr<LinkerOutletView> knob = adopt(new LinkerOutletView({200, 100, 10, 10}));
    TooltipScene() { window->contentView()->addSubview(knob.get()); }
    ~TooltipScene() { time.run(10); }
};

} // namespace

TEST(LinkerOutletTooltip, TheBubbleStandsAboveTheKnobInsideTheWindow)
{
    TooltipScene scene;
    struct Case {
        Rect knob;
        Rect bubble;
    };
    const Case cases[] = {
        {{200, 100, 10, 10}, {80, 113, 250, 75}},  // centred over the knob
        {{20, 40, 10, 10}, {5, 53, 250, 75}},      // the left edge of the window
        {{580, 100, 10, 10}, {345, 113, 250, 75}}, // the right edge: 5 points inside
    };
    for (const Case& c : cases) {
        scene.knob->setFrame(c.knob);
        EXPECT_EQ(LinkerOutletTooltip::tooltipFrame(scene.knob.get()), c.bubble);
    }
}

TEST(LinkerOutletTooltip, FadesInRunsTheIllustrationAndHidesAfterFourSeconds)
{
    TooltipScene scene;
    LinkerOutletView* knob = scene.knob.get();
    Rect place = LinkerOutletTooltip::tooltipFrame(knob);
    knob->showTooltip();
    OverlayWindow* bubble = LinkerOutletTooltip::window();
    ASSERT_TRUE(bubble && bubble->isVisible());
    EXPECT_EQ(bubble->parentWindow(), scene.window.get());
    EXPECT_EQ(bubble->frame(), place.offsetBy(0, -20));
    EXPECT_EQ(bubble->alphaValue(), 0);
    EXPECT_TRUE(knob->toolTip().empty());

    scene.time.run(0.3);
    EXPECT_EQ(bubble->alphaValue(), 1);
    EXPECT_EQ(bubble->frame(), place);
    LinkingOutletTooltipView* illustration = LinkerOutletTooltip::tooltipView();
    EXPECT_TRUE(illustration->isAnimating());
    knob->showTooltip(); // a second click while it shows: nothing
    scene.time.run(3.2);
    EXPECT_EQ(illustration->progress(), 1);
    EXPECT_FALSE(illustration->isAnimating());
    EXPECT_TRUE(bubble->isVisible());

    scene.time.run(0.55); // 4.05 s after the click: fading out
    EXPECT_FALSE(LinkerOutletTooltip::isHidePending());
    knob->showTooltip(); // during the fade-out: nothing
    EXPECT_LT(bubble->alphaValue(), 1);
    scene.time.run(0.2);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(bubble->frame(), place.offsetBy(0, 40));
    EXPECT_EQ(illustration->progress(), 0);
    EXPECT_EQ(knob->toolTip(), LinkerOutletView::standardToolTip());

    knob->showTooltip(); // after the fade-out: from the start
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->frame(), place.offsetBy(0, -20));
}

TEST(LinkerOutletTooltip, TheLinkEndsInTheRightTaskOnlyLateInTheIllustration)
{
    KitTest::startApplication();
    auto view = adopt(new LinkingOutletTooltipView({0, 0, 240, 50}));
    LinkingOutletTooltipView::Geometry start = view->geometry();
    EXPECT_EQ(start.leftTask, (Rect{-50, 10, 100, 30}));
    EXPECT_EQ(start.rightTask, (Rect{190, 10, 100, 30}));
    EXPECT_EQ(start.outlet, (Rect{34, 23, 5, 5}));
    EXPECT_EQ(start.end, start.start);
    int firstInside = -1;
    for (int step = 0; step <= 100; ++step) {
        while (view->progress() < step * 0.01 - 1e-9)
            view->advanceProgress();
        if (view->geometry().endInsideTarget && firstInside < 0)
            firstInside = step;
    }
    EXPECT_GT(firstInside, 80);
    EXPECT_EQ(view->geometry().end, (Kit::Point{200, 36}));
    view->advanceProgress();
    view->advanceProgress();
    EXPECT_EQ(view->progress(), 1);
}
