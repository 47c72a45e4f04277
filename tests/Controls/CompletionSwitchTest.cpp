/*
 * Works a two-state switch by click, knob drag, performClick and accessibility press, and checks
 * what comes out as one ordered log. The analytics recorder, the action handler and the
 * accessibility observer all write into that log, so a test can require analytics first, then the
 * action, and the announcement once the knob has come to rest. Time is virtual: the press timer
 * and the knob's animation advance when a test runs the clock. At rest, knob position 0 goes with
 * mode -1 and position 1 with mode 0.
 */
#include "Controls/Analytics/AnalyticsEvents.h"
#include "Controls/CompletionSwitch/CompletionSwitch.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/WindowNotifications.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/DrawCounting.h"
#include "support/KitTestSupport.h"
#include "support/NoteLog.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QAccessibleInterface>
#include <QFontMetricsF>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using QuilloryTest::note;

// A value adds a suffix to the note, so the expected strings, which lack it, also check that the
// switch records no value.
struct NotingRecorder : AnalyticsEventRecorder {
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  const std::optional<std::string>& value) override
    {
        note("analytics " + category + " / " + action + " / " + label + (value ? " with a value" : ""));
    }
};

using CountingSwitch = KitTest::DrawCounting<CompletionSwitch>;

// The virtual clock is the first member and so the last to be destroyed, after the control whose
// timers may run on it.
class CompletionSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuilloryTest::noteLog() = &log;
        setAnalyticsEventRecorder(&recorder);
        window = KitTest::shownWindow({100, 100, 300, 80});
        owner = adopt(new View({0, 0, 300, 80}));
        window->contentView()->addSubview(owner.get());
        // 200.5 wide, so that the knob's centre falls on whole pixels.
        control = adopt(new CountingSwitch({10, 20, 200.5, 28}));
        owner->addSubview(control.get());
        control->setAction(changed);
        control->setTarget(owner.get());
        // 99 is no mode of the switch; it would show in the log that the sender was something
        // else.
        owner->setActionHandler(changed, [](ZFoundation::Object* sender) {
            auto* s = dynamic_cast<CompletionSwitch*>(sender);
            note("action mode " + std::to_string(s ? s->mode() : 99));
        });
        setAccessibilityObserver([](View*, AccessibilityNotification) { note("announced"); });
        // Drops whatever the setup noted, so each test starts from an empty log.
        log.clear();
    }
    void TearDown() override
    {
        // Presses and animations a test left running end here, not in the next test.
        time.run(1);
        // These come after the run above, because an animation that finishes there still writes
        // notes. The recorder and the log are members of the fixture, so no pointer to them may
        // stay behind.
        setAccessibilityObserver(nullptr);
        setAnalyticsEventRecorder(nullptr);
        QuilloryTest::noteLog() = nullptr;
    }

    // Taken from the knob's present position, so it is a fixed point only while no animation runs:
    // (164, 14) at position 0 and (186, 14) at position 1.
    Point knobCentre() const
    {
        Rect k = control->knobRect(control->knobPosition());
        return {k.midX(), k.midY()};
    }

    QuilloryTest::VirtualMainLoop time;
    std::vector<std::string> log;
    NotingRecorder recorder;
    ObjPtr<Window> window;
    ObjPtr<View> owner;
    ObjPtr<CountingSwitch> control;
    Selector changed{"completionModeChanged:"};
};

// The label All goes with mode 0 and Incomplete with mode -1.
const std::string kAll = "analytics Completion Switch / Change Completion Switch Value / All";
const std::string kIncomplete = "analytics Completion Switch / Change Completion Switch Value / Incomplete";

} // namespace

TEST_F(CompletionSwitchTest, GeometryHugsTheRightEdge)
{
    // The control is 200.5 wide and the switch 50, which would put its left edge at 150.5; the
    // expected 150 is the whole point below. The knob is inset by 3 and travels 22 points, from
    // 153 to 175.
    EXPECT_EQ(control->switchRect(), Rect(150, 0, 50, 28));
    EXPECT_EQ(control->knobRect(0), Rect(153, 3, 22, 22));
    EXPECT_EQ(control->knobRect(1), Rect(175, 3, 22, 22));
    EXPECT_EQ(control->trackRect(), Rect(150.5, 0.5, 49, 27));
    Size size = control->intrinsicContentSize();
    EXPECT_EQ(size.height, 28);
    // The label's width is rounded up to a whole point; of the 58 added to it, 50 are the switch
    // itself.
    EXPECT_EQ(size.width, std::ceil(control->labelString().size().width) + 58);
    double cap = QFontMetricsF(CompletionSwitchConstants::labelFont().qFont()).capHeight();
    // The capitals are centred in the height of 28. With a cap height of 8, the baseline would be
    // 8 + 10 = 18 from the top and 10 from the bottom.
    EXPECT_DOUBLE_EQ(control->firstBaselineOffsetFromTop(), cap + (28 - cap) / 2);
    EXPECT_DOUBLE_EQ(control->lastBaselineOffsetFromBottom(), 28 - control->firstBaselineOffsetFromTop());
    EXPECT_EQ(control->labelString().string(), u"Show Completed");
    EXPECT_FALSE(control->mouseDownCanMoveWindow());
}

TEST_F(CompletionSwitchTest, ADraggedKnobSnapsToTheNearerEndAndReportsTheReleasePosition)
{
    // The knob's travel is 22 points, so a drag of 15 from the left gives 15/22, which is past the
    // middle and snaps to 1. A drag of 16 back from the right leaves 6/22 and snaps to 0. The
    // clamped cases pull well beyond the ends.
    struct Case {
        double start;
        double dx;
        double released;
        double snapped;
        int mode;
    };
    const Case cases[] = {
        {0, 7, 7.0 / 22, 0, -1},    // not past the middle
        {0, 15, 15.0 / 22, 1, 0},   // past it
        {0, 11, 0.5, 0, -1},        // exactly the middle goes left
        {0, 40, 1, 1, 0},           // clamped
        {1, -7, 15.0 / 22, 1, 0},
        {1, -16, 6.0 / 22, 0, -1},
        {1, -60, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // The log is cleared after this, so neither setting the start nor the case before shows up
        // in the comparison.
        control->set_knobPosition(c.start);
        log.clear();
        Point p = knobCentre();
        KitTest::press(control.get(), p);
        EXPECT_TRUE(control->isTracking());
        EXPECT_TRUE(control->canDrag());
        // Two moves, to half the distance and then to all of it. The knob must be placed by its
        // distance from the press; adding the moves up would put it at one and a half times dx.
        KitTest::drag(control.get(), {p.x + c.dx / 2, p.y});
        KitTest::drag(control.get(), {p.x + c.dx, p.y});
        EXPECT_NEAR(control->knobPosition(), c.released, 1e-9) << "follows the mouse, start " << c.start << " dx " << c.dx;
        KitTest::release(control.get(), {p.x + c.dx, p.y});
        EXPECT_FALSE(control->isTracking());
        EXPECT_EQ(control->mode(), c.mode);
        std::string label = c.mode == 0 ? kAll : kIncomplete;
        // At the release the log holds only analytics and action, even where the mode ends as it
        // began. The announcement waits for the knob to reach its end.
        EXPECT_EQ(log, (std::vector<std::string>{label, "action mode " + std::to_string(c.mode)}))
            << "start " << c.start << " dx " << c.dx;
        // The extra 0.02 seconds carry the clock past the end of the animation, after which the
        // position must be exactly 0 or 1.
        time.run(CompletionSwitchConstants::animationDuration + 0.02);
        EXPECT_EQ(control->knobPosition(), c.snapped) << "start " << c.start << " dx " << c.dx;
        EXPECT_EQ(log.back(), "announced");
    }
}

TEST_F(CompletionSwitchTest, ADragBackToTheStartStillCountsAsADrag)
{
    Point p = knobCentre();
    // Press and release are at the same point, which without the moves between would be a click
    // and flip the switch. Mode -1 shows that the movement was remembered: the knob just snaps
    // back to 0, though the action is still sent.
    KitTest::press(control.get(), p);
    KitTest::drag(control.get(), {p.x + 8, p.y});
    KitTest::drag(control.get(), p);
    KitTest::release(control.get(), p);
    time.run(0.3);
    EXPECT_EQ(control->knobPosition(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{kIncomplete, "action mode -1", "announced"}));
}

TEST_F(CompletionSwitchTest, AClickOnTheLabelOrBesideTheKnobFlips)
{
    // On the label: the mode changes at once, the knob over a quarter second.
    KitTest::click(control.get(), {20, 14});
    EXPECT_EQ(control->mode(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{kAll, "action mode 0"}));
    time.run(0.1);
    EXPECT_GT(control->knobPosition(), 0);
    EXPECT_LT(control->knobPosition(), 1);
    EXPECT_EQ(control->mode(), 0) << "the override holds while the knob moves";
    time.run(0.2);
    EXPECT_EQ(control->knobPosition(), 1);
    EXPECT_TRUE(control->isChecked());
    EXPECT_EQ(log.back(), "announced");

    // On the track beside the knob: dragging does not move it, releasing flips it.
    log.clear();
    // With the knob at position 1, from x = 175 to 197, x = 160 is on the track but beside the
    // knob, so the press cannot drag.
    KitTest::press(control.get(), {160, 14});
    EXPECT_FALSE(control->canDrag());
    KitTest::drag(control.get(), {120, 14});
    EXPECT_EQ(control->knobPosition(), 1);
    // The pointer has left the switch, which starts at 150, but is still inside the control, and
    // the release flips the mode.
    KitTest::release(control.get(), {120, 14});
    EXPECT_EQ(control->mode(), -1);
    time.run(0.3);
    EXPECT_EQ(control->knobPosition(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{kIncomplete, "action mode -1", "announced"}));

    // The override is gone once the knob stands: the mode follows the knob.
    control->set_knobPosition(1);
    EXPECT_EQ(control->mode(), 0);
}

TEST_F(CompletionSwitchTest, APressShowsThePressedLookOnATimerWithoutANestedLoop)
{
    control->performClick(nullptr);
    EXPECT_TRUE(control->isTracking()) << "returns at once, pressed";
    EXPECT_TRUE(log.empty());
    // This second call comes during the first press and must be swallowed; two flips would bring
    // the mode back to -1.
    control->performClick(nullptr);
    time.run(CompletionSwitch::pressDuration);
    EXPECT_FALSE(control->isTracking());
    EXPECT_EQ(control->mode(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{kAll, "action mode 0"})) << "one flip for the two presses";
    time.run(0.3);
    EXPECT_EQ(control->knobPosition(), 1);
}

TEST_F(CompletionSwitchTest, ThePressKeepsTheSwitchAliveWhenItsOwnerLetsGo)
{
    Kit::WeakRef<Responder> weak(control.get());
    control->performClick(nullptr);
    // With the superview's reference and then the test's own gone, only the running press, and
    // after it the animation, can keep the switch alive.
    control->removeFromSuperview();
    control = nullptr;
    ASSERT_TRUE(weak.get());
    time.run(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{kAll, "action mode 0", "announced"}));
    EXPECT_FALSE(weak.get()) << "freed once the press and the animation are over";
}

TEST_F(CompletionSwitchTest, AccessibilityPressAnnouncesTheNewValue)
{
    EXPECT_EQ(control->accessibilityRole(), AccessibilityRole::CheckBox);
    EXPECT_EQ(control->accessibilityLabel(), u"Show completed tasks");
    EXPECT_EQ(control->accessibilityIdentifier(), u"CheckBoxShowComplete");
    EXPECT_EQ(control->accessibilityValue()->description(), u"0");
    QAccessibleInterface* element = control->accessible();
    EXPECT_EQ(element->text(identifierText), "CheckBoxShowComplete") << "assistive tools see the identifier";
    EXPECT_EQ(element->rect().size(), QSize(50, 28)) << "the switch without its label";
    // The control's x of 10 plus the switch's 150 within it makes 160.
    EXPECT_EQ(element->rect().left(), window->host()->mapToGlobal(QPoint(0, 0)).x() + 160);
    // The press goes through the timer as performClick does, so the half second has to cover the
    // pressed look and the animation after it.
    EXPECT_TRUE(control->accessibilityPerformPress());
    time.run(0.5);
    EXPECT_EQ(control->accessibilityValue()->description(), u"1");
    EXPECT_EQ(log, (std::vector<std::string>{kAll, "action mode 0", "announced"}));
}

TEST_F(CompletionSwitchTest, WithoutAnActionNothingIsSentOrRecorded)
{
    control->setAction(Selector());
    KitTest::click(control.get(), {20, 14});
    Point p = knobCentre();
    time.run(0.3);
    EXPECT_EQ(control->knobPosition(), 1);
    // Read once the knob is at rest at position 1, where its centre is x = 186. Dragging 20 to the
    // left leaves 2/22, which snaps to 0.
    p = knobCentre();
    KitTest::press(control.get(), p);
    KitTest::drag(control.get(), {p.x - 20, p.y});
    KitTest::release(control.get(), {p.x - 20, p.y});
    time.run(0.3);
    EXPECT_EQ(control->knobPosition(), 0);
    // The announcement belongs to the knob reaching its end, not to the action, so it still comes
    // once for each of the two changes.
    EXPECT_EQ(log, (std::vector<std::string>{"announced", "announced"}));
}

TEST_F(CompletionSwitchTest, AGoneTargetIsSkippedNotReplacedByTheResponderChain)
{
    auto other = adopt(new View);
    control->setTarget(other.get());
    other = nullptr;
    // The owner has a handler for this action and is now first in the responder chain, so a
    // fallback to the chain would leave an action note in the log.
    window->makeFirstResponder(owner.get());
    KitTest::click(control.get(), {20, 14});
    EXPECT_EQ(log, std::vector<std::string>{kAll});
    time.run(0.3);

    // Without a target the responder chain decides.
    control->setTarget(nullptr);
    log.clear();
    KitTest::click(control.get(), {20, 14});
    EXPECT_EQ(log, (std::vector<std::string>{kIncomplete, "action mode -1"}));
}

TEST_F(CompletionSwitchTest, KeyStatusChangesOfItsWindowRedrawIt)
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    // Counts the draws that one pass of the event loop brings about.
    auto paints = [&] {
        int before = control->draws;
        QCoreApplication::processEvents();
        return control->draws - before;
    };
    // Uses up redraws still pending from the setup, so that the counts below come from the
    // notifications alone.
    paints();
    center.post(WindowDidResignKeyNotification, window.get());
    EXPECT_GE(paints(), 1);
    center.post(WindowDidBecomeKeyNotification, window.get());
    EXPECT_GE(paints(), 1);
    auto elsewhere = adopt(new Window);
    center.post(WindowDidResignKeyNotification, elsewhere.get());
    EXPECT_EQ(paints(), 0) << "another window's change";

    // The window posts them when Qt activates another window.
    std::vector<std::string> seen;
    // The first observation is limited to this window, which loses key status; the second accepts
    // any sender, since it is the other window that becomes key. Both write to seen, which is
    // declared before them and so outlives them.
    Platform::NotificationObservation resign, become;
    resign.observe(WindowDidResignKeyNotification, window.get(), [&](const std::string&, const void*) { seen.push_back("resigned"); });
    become.observe(WindowDidBecomeKeyNotification, nullptr, [&](const std::string&, const void*) { seen.push_back("became"); });
    ObjPtr<Window> other = KitTest::shownWindow({500, 100, 100, 100});
    ASSERT_FALSE(window->isKeyWindow());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "resigned"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "became"), seen.end());
    other->orderOut();
}
