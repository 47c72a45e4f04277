/*
 * Checks which view a point in the window belongs to and where mouse events go from there. The
 * scene nests and overlaps views of both orientations, and its recording views share one log. The
 * search is first asked directly through hitTest, then real Qt presses are sent and the log and
 * the last recorded event are read. A press picks the receiver, and the drag and release that
 * follow stay with it.
 */
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;

namespace {

// A view that lets the mouse through to whatever lies below it.
class PassThroughView : public View {
public:
    using View::View;
    // Turns down a hit on itself by returning null, so the search goes on below it. A hit on one
    // of its subviews is passed on unchanged.
    View* hitTest(Point p) override
    {
        View* hit = View::hitTest(p);
        return hit == this ? nullptr : hit;
    }
};

struct Scene {
    // Has to come before the views: members are built in the order of declaration, and the views
    // take its address.
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 200});
    ObjPtr<RecordingView> a = adopt(new RecordingView("a", {10, 20, 100, 80}, &log));
    ObjPtr<RecordingView> d = adopt(new RecordingView("d", {30, 10, 20, 20}, &log, true));
    ObjPtr<RecordingView> e = adopt(new RecordingView("e", {80, 60, 50, 50}, &log));
    ObjPtr<RecordingView> b = adopt(new RecordingView("b", {150, 10, 120, 150}, &log, true));
    ObjPtr<RecordingView> top = adopt(new RecordingView("top", {200, 100, 80, 80}, &log));
    ObjPtr<View> glass = adopt<View>(new PassThroughView({0, 0, 40, 40}));
    Scene()
    {
        View* content = window->contentView();
        content->addSubview(a.get());
        a->addSubview(d.get());
        a->addSubview(e.get());
        content->addSubview(b.get());
        content->addSubview(top.get());
        b->addSubview(glass.get());
    }
    View* hit(Point inWindow) { return window->contentView()->hitTest(inWindow); }
};

} // namespace

TEST(HitTest, FindsTheDeepestTopmostVisibleView)
{
    Scene s;
    View* content = s.window->contentView();
    // The window areas behind the points: a spans (10, 20) to (110, 100), d (40, 30) to (60, 50),
    // and e (90, 80) to (140, 130), of which only the part inside a can be hit. So (95, 85) finds
    // e, while (120, 110) falls through to the content. The glass covers b's top left corner.
    struct Case {
        const char* name;
        Point inWindow;
        View* expected;
    } cases[] = {
        {"inside a", {15, 25}, s.a.get()},
        {"outside everything", {5, 5}, content},
        {"unflipped top edge belongs to the view", {15, 100}, s.a.get()},
        {"unflipped bottom edge does not", {15, 20}, content},
        {"flipped child of an unflipped view", {45, 35}, s.d.get()},
        {"child part outside its superview is not hit", {120, 110}, content},
        {"child part inside its superview", {95, 85}, s.e.get()},
        {"later sibling wins where they overlap", {210, 120}, s.top.get()},
        {"a view that declines lets the one below answer", {155, 155}, s.b.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.hit(c.inWindow), c.expected);
    }
    s.top->setHidden(true);
    EXPECT_EQ(s.hit({210, 120}), s.b.get());
}

TEST(HitTest, APressGoesToTheViewHitAndItsDragAndReleaseFollowIt)
{
    Scene s;
    KitTest::press(s.d.get(), {2, 3});
    // D is flipped with its top left at window (40, 50), so (2, 3) in it is (42, 50 - 3 = 47).
    EXPECT_EQ(s.d->last("mouseDown").locationInWindow(), (Point{42, 47}));
    EXPECT_EQ(s.d->last("mouseDown").window(), s.window.get());
    // Drag far outside d and release over b: d still gets both.
    KitTest::drag(s.b.get(), {50, 50});
    KitTest::release(s.b.get(), {50, 50});
    EXPECT_EQ(s.log, (std::vector<std::string>{"d mouseDown", "d mouseDragged", "d mouseUp"}));
    // The receiver stays d, but the location is that of the pointer, here given in b.
    EXPECT_EQ(s.d->last("mouseUp").locationInWindow(), s.b->convertPointToView({50, 50}, nullptr));
}

TEST(HitTest, ClickCountsFollowThePlatformAndRideOnPressAndRelease)
{
    Scene s;
    // The centre of a is window (60, 60), clear of d and e, so a itself gets the clicks. Qt's
    // double click is sent as two full presses and releases; the count of 2 is read from the last
    // of each.
    QTest::mouseDClick(KitTest::qtWindow(s.window.get()), Qt::LeftButton, {}, KitTest::qtCenter(s.a.get()));
    EXPECT_EQ(s.log, (std::vector<std::string>{"a mouseDown", "a mouseUp", "a mouseDown", "a mouseUp"}));
    EXPECT_EQ(s.a->last("mouseDown").clickCount(), 2);
    EXPECT_EQ(s.a->last("mouseUp").clickCount(), 2);
    // A later click, after the double-click interval, counts 1 again.
    QTest::mouseClick(KitTest::qtWindow(s.window.get()), Qt::LeftButton, {}, KitTest::qtCenter(s.a.get()), 1000);
    EXPECT_EQ(s.a->last("mouseUp").clickCount(), 1);
}
