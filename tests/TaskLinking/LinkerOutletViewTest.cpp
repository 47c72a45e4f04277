// The linking knob: hover, the states through a link drag begun elsewhere,
// the linking request on a drag (only with a task), the click that shows the
// tooltip, the first press of an inactive window, and the tracking disabler.
#include "Controls/LinkerOutletView/LinkerOutletTooltip.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "support/ActionTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

namespace {

using Kit::Point;
using State = LinkerOutletViewState;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The knob's parent view, through which a test turns tracking off. Changing `disabled` announces
// nothing by itself: the test posts TrackingAreaDisablerDidChangeNotification afterwards to make
// the knob look again.
class DisablingView : public Kit::View, public TrackingAreasDisabler {
public:
    using View::View;
    bool trackingAreasDisabled() const override { return disabled; }
    bool disabled = false;
};

// A window with one knob inside a holder that can disable tracking, plus a count of the linking
// requests. Member order matters: `time` comes first, so the virtual clock is there before the
// views and goes after them, and `wants` comes last, so it goes before the counters its callback
// writes.
struct OutletScene {
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    ObjPtr<DisablingView> holder = adopt(new DisablingView({0, 0, 400, 300}));
    ObjPtr<LinkerOutletView> knob = adopt(new LinkerOutletView({100, 100, 10, 10}));
    int requests = 0;
    const void* requester = nullptr;
    Platform::NotificationObservation wants;

    OutletScene()
    {
        Kit::Application::shared()->setActive(true);
        // The pointer is parked well away from the knob, which covers 100 to 110 on both axes, so
        // each test starts without a hover.
        KitTest::movePointer(window.get(), {300, 250});
        window->contentView()->addSubview(holder.get());
        holder->addSubview(knob.get());
        // Brings the tracking areas up to date now, since the tests expect the knob to have one
        // from the start.
        window->flushTrackingUpdates();
        wants.observe(LinkOutletWantsToInitiateLinkingNotification, nullptr,
                      [this](const std::string&, const void* object) {
                          ++requests;
                          requester = object;
                      });
    }
    // The drag status and the tooltip are shared by the whole process, so both are put back here
    // for the next test. The clock then runs on for 5 s while the window and knob still exist,
    // which gives the tooltip's fade-out time to finish.
    ~OutletScene()
    {
        LinkDragStatus::setDraggingSession(false);
        LinkerOutletTooltip::hide(knob.get());
        time.run(5);
    }
    void beginDragFrom(int64_t task)
    {
        // The status is set before the notification goes out, so that knobs reacting to it already
        // read the new source task and session. With source 5, a knob of task 7 becomes a target
        // and a knob of task 5 stays normal.
        LinkDragStatus::setSourceTaskID(task);
        LinkDragStatus::setDraggingSession(true);
        Platform::NotificationCenter::defaultCenter().post(LinkOutletWillBeginTrackingNotification, this);
    }
    void endDrag()
    {
        // The session is cleared first for the same reason: a knob that still saw it running would
        // have no ground to return to normal.
        LinkDragStatus::setDraggingSession(false);
        Platform::NotificationCenter::defaultCenter().post(LinkOutletDidEndTrackingNotification, this);
    }
};

} // namespace

TEST(LinkerOutletView, HoverShowsOverAndLeavingShowsNormal)
{
    OutletScene scene;
    EXPECT_EQ(scene.knob->intrinsicContentSize(), (Kit::Size{10, 10}));
    EXPECT_EQ(scene.knob->accessibilityIdentifier(), u"LinkOutlet");
    ASSERT_TRUE(scene.knob->mainTrackingArea());
    KitTest::movePointerTo(scene.knob.get(), {5, 5});
    EXPECT_EQ(scene.knob->state(), State::over);
    KitTest::movePointer(scene.window.get(), {300, 250});
    EXPECT_EQ(scene.knob->state(), State::normal);

    // Tracking off in the holder: hovering does nothing until it is back on.
    scene.holder->disabled = true;
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    EXPECT_FALSE(scene.knob->mainTrackingArea());
    KitTest::movePointerTo(scene.knob.get(), {5, 5});
    EXPECT_EQ(scene.knob->state(), State::normal);
    scene.holder->disabled = false;
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    // No pointer move is sent after tracking comes back.
    EXPECT_EQ(scene.knob->state(), State::over); // the new area starts under the pointer
}

TEST(LinkerOutletView, ALinkDragFromAnotherTaskHidesTheKnobUntilItEnds)
{
    OutletScene scene;
    scene.knob->setTaskID(7);
    auto dragged = adopt(new LinkerOutletView({200, 100, 10, 10}));
    dragged->setTaskID(5);
    scene.holder->addSubview(dragged.get());
    scene.window->flushTrackingUpdates();

    scene.beginDragFrom(5);
    EXPECT_EQ(scene.knob->state(), State::target);
    EXPECT_EQ(dragged->state(), State::normal);
    EXPECT_FALSE(scene.knob->mainTrackingArea());
    // The source task's own knob gives up its tracking area as well, although its state stays
    // normal, so hovering can't change either knob during the drag.
    EXPECT_FALSE(dragged->mainTrackingArea());
    // A knob that comes during the drag starts hidden.
    auto late = adopt(new LinkerOutletView({300, 100, 10, 10}));
    scene.holder->addSubview(late.get());
    // This knob heard no begin notification, so its state can only come from the shared drag
    // status. It has no task ID, which counts as different from the source's 5.
    EXPECT_EQ(late->state(), State::target);

    scene.endDrag();
    EXPECT_EQ(scene.knob->state(), State::normal);
    EXPECT_EQ(late->state(), State::normal);
    EXPECT_TRUE(scene.knob->mainTrackingArea());
    EXPECT_TRUE(dragged->mainTrackingArea());
}

TEST(LinkerOutletView, DraggingAsksForALinkOnlyWithATask)
{
    OutletScene scene;
    ActionTest::RecordingAnalytics analytics;
    scene.knob->setTaskID(9);
    KitTest::press(scene.knob.get(), {5, 5});
    EXPECT_EQ(scene.knob->state(), State::normal); // the area's removal reported the exit
    KitTest::drag(scene.knob.get(), {20, 5});
    KitTest::drag(scene.knob.get(), {30, 5});
    // Each drag event posts its own request, even after the first has set linkingWasInitiated. The
    // scene only counts the requests and starts no link drag, so the knob goes on receiving the
    // mouse events.
    EXPECT_EQ(scene.requests, 2);
    EXPECT_EQ(scene.requester, scene.knob.get());
    EXPECT_TRUE(scene.knob->linkingWasInitiated());
    EXPECT_EQ(scene.knob->lastDragEvent().type(), Kit::EventType::LeftMouseDragged);
    KitTest::drag(scene.knob.get(), {5, 5});
    KitTest::release(scene.knob.get(), {5, 5}); // back over the circle, no drag began: over
    EXPECT_EQ(scene.knob->state(), State::over);
    EXPECT_FALSE(scene.knob->linkingWasInitiated());
    EXPECT_TRUE(analytics.events.empty()); // a drag is no click
    // The tooltip window may not have been created yet, hence the null check before asking whether
    // it is visible.
    EXPECT_FALSE(LinkerOutletTooltip::window() && LinkerOutletTooltip::window()->isVisible());

    // Without a task: no request; the knob, now without an area, keeps
    // `source` while pressed, and the release is a click.
    scene.knob->setTaskID(std::nullopt);
    KitTest::press(scene.knob.get(), {5, 5});
    EXPECT_EQ(scene.knob->state(), State::source);
    KitTest::drag(scene.knob.get(), {40, 5});
    KitTest::release(scene.knob.get(), {40, 5});
    // The third request came from the drag back to {5, 5} above, which asks although it lies
    // inside the knob. The drag without a task added none.
    EXPECT_EQ(scene.requests, 3); // the three drags with the task
    EXPECT_EQ(scene.knob->state(), State::normal);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Linking Outlet/Single Click"});
    EXPECT_TRUE(LinkerOutletTooltip::window()->isVisible());
}

TEST(LinkerOutletView, TheFirstPressCountsOnlyInsideTheCircle)
{
    OutletScene scene;
    // Builds a press at a point given in the knob's coordinates, converted to the window
    // coordinates that events carry. It goes straight to acceptsFirstMouse and is never
    // dispatched.
    auto pressAt = [&](Point p) {
        return Kit::Event::mouseEvent(Kit::EventType::LeftMouseDown, scene.knob->convertPointToView(p, nullptr), 0, 0,
                                      scene.window.get(), 1, 1);
    };
    EXPECT_TRUE(scene.knob->acceptsFirstMouse(pressAt({5, 5})));
    EXPECT_TRUE(scene.knob->acceptsFirstMouse(pressAt({2, 5})));
    // Both refused points are inside the 10 by 10 bounds but outside the circle of radius 5 around
    // {5, 5}: {0.6, 0.6} is about 6.2 from the centre and {9.5, 9.4} about 6.3. A plain bounds
    // check would accept them. The accepted {2, 5} is 3 away.
    EXPECT_FALSE(scene.knob->acceptsFirstMouse(pressAt({0.6, 0.6})));
    EXPECT_FALSE(scene.knob->acceptsFirstMouse(pressAt({9.5, 9.4})));
}
