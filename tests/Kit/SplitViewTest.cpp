/*
 * Checks how a split view shares its length between two panes, first under a controller that puts
 * limits on one of them, then stacked without a controller. The fixture tests start from a
 * 250-wide sidebar, act through the frame, the mouse, setPosition or a collapse, and compare the
 * pane frames or the cursor. The expected numbers rest on one rule: the panes and a one-point
 * divider add up to the split view's length, unless a minimum forces more. Remembered widths pass
 * from one controller to the next through the user defaults.
 */
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/SplitViewController.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// A sidebar (200 to 300 wide, holding its width) beside a content pane.
class SidebarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitTest::startApplication();
        sidebar = adopt(new ViewController());
        content = adopt(new ViewController());
        // The view gets its 250 before it joins the split view, since that is the width the
        // sidebar then holds on to.
        sidebar->view()->setFrame({0, 0, 250, 100});
        controller = adopt(new SplitViewController());
        auto sidebarItem = SplitViewItem::withViewController(sidebar.get());
        sidebarItem->setMinimumThickness(200);
        sidebarItem->setMaximumThickness(300);
        // The content pane keeps its default priority and so gives and takes space before the
        // sidebar does.
        sidebarItem->setHoldingPriority(260);
        controller->addSplitViewItem(sidebarItem.get());
        controller->addSplitViewItem(SplitViewItem::withViewController(content.get()).get());
    }
    double width(ViewController* c) { return c->view()->frame().width(); }

    // Declared before the controllers, so it is built first and destroyed last. It also spans a
    // second SetUp call within one test, on which the check of remembered widths relies.
    FacadeTest::DefaultDatabaseScope settings;
    ObjPtr<ViewController> sidebar, content;
    ObjPtr<SplitViewController> controller;
};

} // namespace

TEST_F(SidebarFixture, TheContentTakesSizeChangesWithinTheLimits)
{
    SplitView* split = controller->splitView();
    EXPECT_TRUE(split->isVertical());
    EXPECT_EQ(controller->childViewControllers().size(), 2u);
    struct Case {
        double width;
        double sidebar;
        double content;
    };
    // The cases run in order on one split view, so each starts from the widths the one before
    // left. At 300 the content gets 300 - 250 - 1 = 49; at 240 it is empty and the sidebar shrinks
    // to 239; at 120 the minimum wins and the panes overrun the frame.
    const Case cases[] = {
        {801, 250, 550},  // the sidebar keeps its width
        {1001, 250, 750}, // growing goes to the content
        {300, 250, 49},
        {240, 239, 0},    // no room left for the content: the sidebar gives way
        {120, 200, 0},    // never below its minimum
        {801, 200, 600},  // and it does not grow back by itself
    };
    for (const Case& c : cases) {
        split->setFrame({0, 0, c.width, 400});
        EXPECT_DOUBLE_EQ(width(sidebar.get()), c.sidebar) << c.width;
        EXPECT_DOUBLE_EQ(width(content.get()), c.content) << c.width;
        EXPECT_DOUBLE_EQ(content->view()->frame().minX(), c.sidebar + 1) << "after the one-point divider";
        EXPECT_DOUBLE_EQ(content->view()->frame().height(), 400);
    }
}

TEST_F(SidebarFixture, DraggingTheDividerStaysInTheLimitsAndIsRemembered)
{
    auto window = KitTest::shownWindow({100, 100, 801, 400});
    SplitView* split = controller->splitView();
    split->setAutosaveName("TestSplit");
    split->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(split);

    struct Case {
        double dragTo;
        double sidebar;
    };
    // From the divider's centre at 250.5, in the split view's (flipped) coordinates.
    const Case cases[] = {{280.5, 280}, {400.5, 300}, {120.5, 200}, {222.5, 222}};
    double at = 250.5;
    // The sidebar's edge follows the pointer until a limit stops it: 400.5 asks for 400 and gets
    // 300, 120.5 asks for 120 and gets 200, as this pane is not set to collapse.
    for (const Case& c : cases) {
        KitTest::press(split, {at, 200});
        KitTest::drag(split, {(at + c.dragTo) / 2, 200});
        KitTest::drag(split, {c.dragTo, 200});
        KitTest::release(split, {c.dragTo, 200});
        EXPECT_DOUBLE_EQ(width(sidebar.get()), c.sidebar) << c.dragTo;
        EXPECT_DOUBLE_EQ(width(sidebar.get()) + 1 + width(content.get()), 801);
        // The next press has to land on the divider, which is where the limits left it and not
        // where the pointer was released.
        at = c.sidebar + 0.5;
    }
    // The content's share is 801 - 1 - 222 = 578.
    EXPECT_EQ(Platform::UserDefaults::standard().stringForKey("SplitViewFrames TestSplit"), "222 0,578 0");

    // A press beside the divider is the pane's own.
    KitTest::press(split, {400, 200});
    KitTest::drag(split, {450, 200});
    KitTest::release(split, {450, 200});
    EXPECT_DOUBLE_EQ(width(sidebar.get()), 222);

    // New controllers start with a 250-wide sidebar again, so 222 can only come from the stored
    // value. It is read when the name is set, after the frame.
    SetUp();
    controller->splitView()->setFrame({0, 0, 801, 400});
    controller->splitView()->setAutosaveName("TestSplit");
    EXPECT_DOUBLE_EQ(width(sidebar.get()), 222) << "read back under the same name";
}

TEST_F(SidebarFixture, TheDividerShowsTheResizeCursor)
{
    auto window = KitTest::shownWindow({100, 100, 801, 400});
    SplitView* split = controller->splitView();
    split->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(split);
    QCoreApplication::processEvents();
    KitTest::movePointer(window.get(), {400, 200});
    EXPECT_EQ(window->host()->cursor().shape(), Qt::ArrowCursor);
    // The divider covers 250 to 251, while 400 and 100 lie well inside the panes.
    KitTest::movePointer(window.get(), {251, 200});
    EXPECT_EQ(window->host()->cursor().shape(), Qt::SplitHCursor);
    KitTest::movePointer(window.get(), {100, 200});
    EXPECT_EQ(window->host()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SidebarFixture, CollapsingAnimatesAndExpandingRestoresTheWidth)
{
    QuilloryTest::VirtualMainLoop loop;
    SplitView* split = controller->splitView();
    split->setFrame({0, 0, 801, 400});
    SplitViewItem* item = controller->splitViewItems()[0].get();
    int completions = 0;
    AnimationContext::runAnimationGroup([&](AnimationContext& context) {
        context.setDuration(0.25);
        item->setCollapsed(true, true, [&] { ++completions; });
    });
    // The item counts as collapsed only once the animation has ended.
    EXPECT_FALSE(item->isCollapsed()) << "still on its way";
    loop.run(0.125);
    EXPECT_GT(width(sidebar.get()), 0);
    EXPECT_LT(width(sidebar.get()), 250);
    EXPECT_DOUBLE_EQ(width(sidebar.get()) + 1 + width(content.get()), 801) << "the content fills the rest";
    loop.run(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(item->isCollapsed());
    EXPECT_TRUE(sidebar->view()->isHidden());
    // The divider keeps its point beside a collapsed pane, hence 800 and not 801.
    EXPECT_DOUBLE_EQ(width(content.get()), 800);

    AnimationContext::runAnimationGroup([&](AnimationContext& context) {
        context.setDuration(0.25);
        item->setCollapsed(false, true, [&] { ++completions; });
    });
    // Expanding has the opposite order: the pane is unhidden at once and then grows back to the
    // 250 it had before.
    EXPECT_FALSE(sidebar->view()->isHidden()) << "shown while it grows";
    loop.run(0.5);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(item->isCollapsed());
    EXPECT_DOUBLE_EQ(width(sidebar.get()), 250);
    EXPECT_DOUBLE_EQ(width(content.get()), 550);
}

TEST_F(SidebarFixture, ADragPastHalfTheMinimumCollapsesACollapsiblePane)
{
    SplitView* split = controller->splitView();
    split->setFrame({0, 0, 801, 400});
    controller->splitViewItems()[0]->setCanCollapse(true);
    // Half of the minimum is 100, so 150 is held at 200 while 90 collapses the pane. A later
    // position within the limits, 260, opens it again at just that width.
    split->setPosition(150, 0);
    EXPECT_FALSE(split->isSubviewCollapsed(sidebar->view())) << "above half the minimum: held at it";
    EXPECT_DOUBLE_EQ(width(sidebar.get()), 200);
    split->setPosition(90, 0);
    EXPECT_TRUE(split->isSubviewCollapsed(sidebar->view()));
    EXPECT_DOUBLE_EQ(width(content.get()), 800);
    split->setPosition(260, 0);
    EXPECT_FALSE(split->isSubviewCollapsed(sidebar->view()));
    EXPECT_DOUBLE_EQ(width(sidebar.get()), 260);
}

TEST(SplitView, StackedPanesRunFromTheTop)
{
    KitTest::startApplication();
    auto split = adopt(new SplitView());
    auto top = adopt(new View({0, 0, 100, 100}));
    auto bottom = adopt(new View({0, 0, 100, 50}));
    split->addArrangedSubview(top.get());
    split->addArrangedSubview(bottom.get());
    // The bottom pane holds its 50, so the top one takes 301 - 1 - 50 = 250 and the bottom starts
    // at 251.
    split->setHoldingPriority(bottom.get(), 300);
    split->setFrame({0, 0, 100, 301});
    EXPECT_EQ(top->frame(), (Rect{0, 0, 100, 250}));
    EXPECT_EQ(bottom->frame(), (Rect{0, 251, 100, 50}));
    EXPECT_DOUBLE_EQ(split->positionOfDivider(0), 250);
}
