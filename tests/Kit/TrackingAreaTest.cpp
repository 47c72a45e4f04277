/*
 * Checks which events a tracking area sends as the pointer moves, and when a view is asked to
 * update its areas. Most tests start from a Hover, which shows a window holding one view with one
 * area and logs the view's events as strings. They then move the pointer in steps and compare the
 * whole log, so a surplus event fails as surely as a missing one. The last test counts update
 * calls instead, and runs the event loop before each count it expects to have changed.
 */
#include "Platform/Kit/TrackingArea.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;

namespace {

constexpr uint32_t kHover = 0x83;          // entered/exited, moved, always
constexpr uint32_t kKeyWindowOnly = 0x21;  // entered/exited, in the key window
constexpr uint32_t kVisibleHover = 0x283;  // as kHover, following the visible rectangle

// The view is handed the log's address, so log is declared before it: members are built in order
// and destroyed in reverse, and the log outlives this struct's hold on the view.
struct Hover {
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 200});
    ObjPtr<RecordingView> view = adopt(new RecordingView("v", {50, 50, 100, 80}, &log));
    Hover(uint32_t options = kHover, Rect rect = {0, 0, 100, 80})
    {
        // The pointer is parked outside the view, which starts at {50, 50}, before the area
        // exists. Otherwise the area could begin with the pointer inside and the first move would
        // bring no entry.
        KitTest::movePointer(window.get(), {5, 5});
        window->contentView()->addSubview(view.get());
        view->addTrackingArea(adopt(new TrackingArea(rect, options, view.get())).get());
        log.clear();
    }
};

} // namespace

TEST(TrackingAreas, PointerMovesSendEnteredMovedAndExitedToTheOwner)
{
    Hover h;
    KitTest::movePointerTo(h.view.get(), {10, 10});
    KitTest::movePointerTo(h.view.get(), {20, 10});
    KitTest::movePointerTo(h.view.get(), {120, 10});
    // Entering also counts as a move, hence two events for the first step. The last step, x 120,
    // lies beyond the view's width of 100 and brings only the exit.
    EXPECT_EQ(h.log, (std::vector<std::string>{"v mouseEntered", "v mouseMoved", "v mouseMoved", "v mouseExited"}));
    const Event& entered = h.view->last("mouseEntered");
    EXPECT_EQ(entered.type(), EventType::MouseEntered);
    EXPECT_EQ(entered.trackingArea(), h.view->trackingAreas().front().get());
    // The view's origin {50, 50} plus {10, 10} within it.
    EXPECT_EQ(entered.locationInWindow(), (Point{60, 60}));
    EXPECT_EQ(h.window->mouseLocationOutsideOfEventStream(), (Point{170, 60}));
}

TEST(TrackingAreas, AnAreaAddedUnderTheRestingPointerStartsInsideWithoutAnEvent)
{
    Hover h;
    KitTest::movePointerTo(h.view.get(), {10, 10});
    h.view->addTrackingArea(adopt(new TrackingArea({0, 0, 30, 30}, 0x81, h.view.get())).get());
    h.log.clear();
    KitTest::movePointerTo(h.view.get(), {12, 10});
    EXPECT_EQ(h.log, std::vector<std::string>{"v mouseMoved"}) << "no entry for an area the pointer was already in";
    // x 50 is outside the small 30 wide area but still inside the view's first one, so one exit
    // and one move arrive. The leading move is left from the step before.
    KitTest::movePointerTo(h.view.get(), {50, 10});
    EXPECT_EQ(h.log, (std::vector<std::string>{"v mouseMoved", "v mouseExited", "v mouseMoved"}));
}

TEST(TrackingAreas, KeyWindowAreasAreQuietWhileAnotherWindowIsKey)
{
    Hover h(kKeyWindowOnly);
    auto other = KitTest::shownWindow({500, 100, 100, 100});
    // The window shown last has to be key, or the silence below would prove nothing.
    ASSERT_FALSE(h.window->isKeyWindow());
    KitTest::movePointerTo(h.view.get(), {10, 10});
    EXPECT_TRUE(h.log.empty());
    h.window->makeKeyAndOrderFront();
    // Activation arrives from the window system later, so the pointer must not move until it has.
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.window->host()));
    KitTest::movePointerTo(h.view.get(), {12, 10});
    EXPECT_EQ(h.log, std::vector<std::string>{"v mouseEntered"}) << "0x21 asks for no moves";
}

TEST(TrackingAreas, VisibleRectAreasFollowWhatCanBeSeen)
{
    // The area's own rectangle is empty, so any event here comes from the visible part of the
    // view.
    Hover h(kVisibleHover, {});
    // The view is 100 wide; move it so that its right half is beyond the window.
    h.view->setFrameOrigin({250, 50});
    KitTest::movePointerTo(h.view.get(), {20, 10});
    EXPECT_EQ(h.log, (std::vector<std::string>{"v mouseEntered", "v mouseMoved"}));
    h.log.clear();
    // With the view at x 250, window x 299 is 49 in the view, just inside the window's width of
    // 300; the next move goes past that edge.
    KitTest::movePointer(h.window.get(), {299, 60});
    KitTest::movePointer(h.window.get(), {350, 60});
    EXPECT_EQ(h.log, (std::vector<std::string>{"v mouseMoved", "v mouseExited"}));
}

TEST(TrackingAreas, UpdateTrackingAreasRunsWhenTheViewEntersAWindowOrMoves)
{
    Hover h;
    auto fresh = adopt(new RecordingView("fresh", {0, 0, 10, 10}, nullptr));
    auto child = adopt(new RecordingView("child", {0, 0, 5, 5}, nullptr));
    fresh->addSubview(child.get());
    EXPECT_EQ(fresh->trackingUpdates, 0);
    h.window->contentView()->addSubview(fresh.get());
    // Updates wait for the event loop, so the count is read only after it has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->trackingUpdates, 1);
    EXPECT_EQ(child->trackingUpdates, 1);
    // Several changes before the loop runs again count once.
    fresh->setFrameOrigin({20, 20});
    fresh->setFrameSize({30, 30});
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->trackingUpdates, 2);
    EXPECT_EQ(child->trackingUpdates, 2) << "a moved superview moves its subviews' areas too";
    // Moving only the child leaves its superview's count at 2: updates pass down to subviews, not
    // up.
    child->setFrameOrigin({1, 1});
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->trackingUpdates, 2);
    EXPECT_EQ(child->trackingUpdates, 3);
}
