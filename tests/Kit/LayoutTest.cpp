// Frames computed in code: autoresizing, layout passes and intrinsic sizes.
#include "Platform/Kit/Layer.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Places its one subview in its right half, and notes each layout.
class HalvingView : public View {
public:
    using View::View;
    void layout() override
    {
        ++layouts;
        // Layout may run before a subview has been added, and then there is nothing to place.
        if (!subviews().empty())
            subviews()[0]->setFrame({bounds().width() / 2, 0, bounds().width() / 2, bounds().height()});
    }
    int layouts = 0;
};

} // namespace

TEST(Layout, AutoresizingMasksShareTheSizeChange)
{
    using namespace AutoresizingMask;
    struct Case {
        uint32_t mask;
        Rect expected;
    };
    // A 20x20 frame at (10,10) in a 100x100 container that grows to 200x150.
    const Case cases[] = {
        {None, {10, 10, 20, 20}},
        {WidthSizable | HeightSizable, {10, 10, 120, 70}},
        {MinXMargin | MinYMargin, {110, 60, 20, 20}},
        {MinXMargin | MaxXMargin, {22.5, 10, 20, 20}}, // 10:70 of the change
        {MinXMargin | WidthSizable | MaxXMargin, {20, 10, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(autoresizedFrame({10, 10, 20, 20}, c.mask, {100, 100}, {200, 150}), c.expected);
    }
    // The width would be 10 - 50 = -40, and is held at 0.
    EXPECT_EQ(autoresizedFrame({0, 0, 10, 10}, WidthSizable, {100, 100}, {50, 100}).width(), 0)
        << "a shrinking container never makes a size negative";

    Application::shared();
    auto container = adopt(new View({0, 0, 100, 100}));
    auto filler = adopt(new View({0, 0, 100, 100}));
    filler->setAutoresizingMask(WidthSizable | HeightSizable);
    container->addSubview(filler.get());
    container->setFrameSize({300, 40});
    EXPECT_EQ(filler->frame(), (Rect{0, 0, 300, 40}));
}

TEST(Layout, ASizeChangeAsksForLayoutWhichTheWindowRunsBeforeDrawingAndPresses)
{
    auto window = KitTest::shownWindow({100, 100, 200, 100});
    auto split = adopt(new HalvingView({0, 0, 100, 100}));
    auto right = adopt(new View());
    split->addSubview(right.get());
    window->contentView()->addSubview(split.get());
    split->setFrameSize({160, 100});
    EXPECT_TRUE(split->needsLayout());
    split->setFrameOrigin({5, 0});
    // Drawing into the image has to run the pending layout first: at width 160 the right half is
    // {80, 0, 80, 100}.
    window->host()->grab();
    EXPECT_FALSE(split->needsLayout());
    EXPECT_EQ(right->frame(), (Rect{80, 0, 80, 100}));
    // Counts from here on are relative, as showing the window and adding views may have caused
    // passes of their own.
    int before = split->layouts;

    split->setFrameSize({120, 100});
    // The press comes with no drawing or event processing in between, so the layout has to be run
    // by the handling of the press itself. Just one pass is allowed for it.
    KitTest::click(split.get(), {10, 10});
    EXPECT_EQ(right->frame(), (Rect{60, 0, 60, 100})) << "laid out before the press was hit-tested";
    EXPECT_EQ(split->layouts, before + 1);

    split->setFrameSize({100, 100});
    QCoreApplication::processEvents();
    EXPECT_EQ(right->frame().width(), 50) << "and soon after the change in any case";
    split->setFrameOrigin({0, 0});
    // Of the two passes counted since the grab, one came with the click and one with the resize to
    // 100; processing events after the move must add none.
    QCoreApplication::processEvents();
    EXPECT_EQ(split->layouts, before + 2) << "a move alone needs no layout";
}

TEST(Layout, IntrinsicSizeChangesAskTheSuperviewForLayout)
{
    Application::shared();
    auto parent = adopt(new HalvingView({0, 0, 100, 100}));
    auto child = adopt(new View());
    parent->addSubview(child.get());
    // Clears the request left over from setting up the views, so that the flag checked after the
    // invalidation can come only from it.
    parent->layoutSubtreeIfNeeded();
    EXPECT_FALSE(parent->needsLayout());
    child->invalidateIntrinsicContentSize();
    EXPECT_TRUE(parent->needsLayout());
    parent->layoutSubtreeIfNeeded();
    EXPECT_FALSE(parent->needsLayout());
    EXPECT_EQ(child->intrinsicContentSize(), (Size{-1, -1}));
}

TEST(Layout, SuperviewHooksComeBeforeAndAfterEachMove)
{
    Application::shared();
    struct Hooked : View {
        // A null superview means the view is being taken out, which tells leaving from moving in
        // the log.
        void viewWillMoveToSuperview(View* s) override { log.push_back(s ? "will move" : "will leave"); }
        void viewDidMoveToSuperview() override { log.push_back(superview() ? "did move" : "did leave"); }
        std::vector<std::string> log;
    };
    auto a = adopt(new View()), b = adopt(new View());
    auto view = adopt(new Hooked());
    a->addSubview(view.get());
    // The view goes straight from a to b without being removed first. That counts as one move with
    // one pair of calls, and no leaving is reported for a.
    b->addSubview(view.get());
    view->removeFromSuperview();
    EXPECT_EQ(view->log, (std::vector<std::string>{"will move", "did move", "will move", "did move", "will leave",
                                                   "did leave"}));
}
