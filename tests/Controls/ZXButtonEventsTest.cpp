/*
 * Drives a button by mouse, space key, accessibility and code, and compares the actions it sends
 * with an exact log. The fixture puts the button on a canvas in a shown window and registers one
 * receiver for pressUp and pressDown, so an unexpected message of either kind fails a test as
 * surely as a missing one. Presses may outlast the call that started them, until the pressed look
 * is drawn or a timed press runs out. Tests therefore let the event loop run before they look at
 * the final state.
 */
#include "Controls/Button/ZXButton.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "support/ButtonTestSupport.h"
#include "Platform/Kit/ViewAccessible.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using E = ZXButtonEvent;

// A button that notes each drawing of its pressed look.
class NotingButton : public ZXButton {
public:
    using ZXButton::ZXButton;
    // Reads the flag before the base class draws, so the count shows the look this drawing started
    // with.
    void drawRect(GraphicsContext& context, const Rect& dirty) override
    {
        if (isHighlighted())
            ++pressedDrawings;
        ZXButton::drawRect(context, dirty);
    }
    int pressedDrawings = 0;
};

class ZXButtonEventsTest : public ::testing::Test {
protected:
    // Receivers keep a pointer to this log. It is declared before them so that it is destroyed
    // after them.
    std::vector<std::string> log;
    ObjPtr<Window> window;
    ObjPtr<View> canvas;
    ObjPtr<NotingButton> button;
    ObjPtr<KitTest::ActionReceiver> owner;
    Selector pressed{"buttonPressed:"};
    Selector pressedDown{"buttonPressedDown:"};

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 120});
        Application::shared()->setActive(true);
        // Parks the pointer outside the button, which covers x 20 to 120 and y 20 to 60. A pointer
        // resting on it would count as hovering as soon as a tracking area appears.
        KitTest::movePointer(window.get(), {190, 110});
        canvas = adopt(new View({0, 0, 200, 120}));
        window->contentView()->addSubview(canvas.get());
        button = adopt(new NotingButton({20, 20, 100, 40}));
        canvas->addSubview(button.get());
        owner = adopt(new KitTest::ActionReceiver("owner", &log));
        owner->accept(pressed);
        owner->accept(pressedDown);
        button->addTarget(owner.get(), pressed, E::pressUp);
        button->addTarget(owner.get(), pressedDown, E::pressDown);
        // Delivers what the set-up has queued, so that a test does not begin with those events
        // still pending.
        QCoreApplication::processEvents();
    }

    // Hands the event straight to the host widget without running the event loop, so two calls in
    // a row leave no time for a repaint between them. As Qt defines it, the button set is the one
    // after the event: left for a press, none for a release.
    void sendMouse(QEvent::Type type, Point inButton)
    {
        QPointF local = KitTest::qtPoint(button.get(), inButton);
        QMouseEvent event(type, local, window->host()->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->host(), &event);
    }
    // The key goes to the window's host, not to the button, so a test has to make the button first
    // responder beforehand.
    void sendKey(QEvent::Type type, bool autoRepeat = false)
    {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
        QCoreApplication::sendEvent(window->host(), &event);
    }
};

} // namespace

TEST_F(ZXButtonEventsTest, RegisteringAPairTwiceKeepsOneAndAPairWithoutTargetTakesOverAGoneOne)
{
    auto other = adopt(new KitTest::ActionReceiver("other", &log));
    other->accept(pressed);
    // SetUp registered this very pair already, so the list grows by the other receiver alone: two
    // entries, not three.
    button->addTarget(owner.get(), pressed, E::pressUp);
    button->addTarget(other.get(), pressed, E::pressUp);
    ASSERT_EQ(button->actions().at(E::pressUp).size(), 2u);

    // The chain's receiver: the canvas, through the key window's first responder.
    canvas->setActionHandler(pressed, [this](ZFoundation::Object*) { log.push_back("chain buttonPressed:"); });
    window->makeFirstResponder(canvas.get());
    other.reset();
    button->sendActions(E::pressUp);
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressed:"}) << "the gone target is skipped";

    log.clear();
    // Until now the pair with the gone target was skipped and did not fall back to the responder
    // chain. Registering without a target reuses that entry, and from here on the same entry sends
    // along the chain.
    button->addTarget(nullptr, pressed, E::pressUp);
    EXPECT_EQ(button->actions().at(E::pressUp).size(), 2u) << "matched the pair whose target has gone";
    button->sendActions(E::pressUp);
    EXPECT_EQ(log, (std::vector<std::string>{"owner buttonPressed:", "chain buttonPressed:"}));

    log.clear();
    // Held by value, so it survives the clearing below. Setting it back restores the lists of all
    // events, which the pressDown sent afterwards shows.
    ZXButtonActions saved = button->actions();
    button->setActions({});
    button->sendActions(E::pressUp);
    EXPECT_TRUE(log.empty());
    button->setActions(saved);
    button->sendActions(E::pressDown);
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressedDown:"});
}

TEST_F(ZXButtonEventsTest, PressDragOutAndBackReleaseSendsPressUpOnce)
{
    button->setEllipse(true);
    KitTest::press(button.get(), {50, 20});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), ZXButtonState::highlighted);
    // In the 100 x 40 oval, (3, 3) gives (47/50)² + (17/20)² = 1.61, which is more than 1 and so
    // outside. The later point (60, 20) gives 0.04 and is inside.
    KitTest::drag(button.get(), {3, 3}); // inside the bounds, outside the oval
    EXPECT_FALSE(button->isHighlighted());
    KitTest::drag(button.get(), {60, 20});
    EXPECT_TRUE(button->isHighlighted());
    // Without this wait the release could come before the pressed look was painted. The button
    // would then stay highlighted for a while and the check right after the release would fail.
    QTest::qWait(20); // the pressed look is drawn
    KitTest::release(button.get(), {60, 20});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressed:"});
}

TEST_F(ZXButtonEventsTest, ReleasingOutsideTheShapeSendsNothing)
{
    button->setEllipse(true);
    // The first point is beyond the bounds. The second is within them but outside the oval:
    // (48/50)² + (18/20)² = 1.73.
    for (Point releaseAt : {Point{150, 20}, Point{2, 38}}) {
        KitTest::press(button.get(), {50, 20});
        KitTest::drag(button.get(), releaseAt);
        KitTest::release(button.get(), releaseAt);
        QTest::qWait(30);
        EXPECT_FALSE(button->isHighlighted());
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ZXButtonEventsTest, AQuickClickWaitsForThePressedLookToBeDrawnOnce)
{
    // Both arrive before Qt gets round to drawing.
    sendMouse(QEvent::MouseButtonPress, {50, 20});
    // The release finds the pressed look still undrawn, so it ends nothing yet: highlight and
    // action both wait for the paint. Once that has happened, the highlight goes and pressUp is
    // sent.
    sendMouse(QEvent::MouseButtonRelease, {50, 20});
    EXPECT_TRUE(button->isHighlighted()) << "still pressed until the pressed look was shown";
    EXPECT_TRUE(log.empty());
    QTest::qWait(60);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->pressedDrawings, 1);
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressed:"});
}

TEST_F(ZXButtonEventsTest, HoldingSpaceSendsPressDownPerRepeatAndOnePressUp)
{
    window->makeFirstResponder(button.get());
    sendKey(QEvent::KeyPress);
    EXPECT_TRUE(button->isHighlighted());
    // Qt reports each repeat as a release and a press, both marked as repeats.
    for (int i = 0; i < 2; ++i) {
        // A release marked as a repeat must not end the press, or each round would send a pressUp.
        // The first key press and the two repeated ones make three pressDown messages, and the
        // unmarked release adds the one pressUp.
        sendKey(QEvent::KeyRelease, true);
        sendKey(QEvent::KeyPress, true);
    }
    EXPECT_TRUE(button->isHighlighted());
    sendKey(QEvent::KeyRelease);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(log, (std::vector<std::string>{"owner buttonPressedDown:", "owner buttonPressedDown:",
                                             "owner buttonPressedDown:", "owner buttonPressed:"}));
}

TEST_F(ZXButtonEventsTest, PerformPressShowsThePressedLookThenSendsPressUpAndKeepsTheButtonMeanwhile)
{
    bool highlightedMidway = false;
    bool highlightedAfterLeaving = true;
    // Fires while the timed press is still running. The fixture holds its own reference, so the
    // raw pointer stays valid after the button leaves its superview. Both flags start with the
    // value the test rejects, so a timer that never fired would fail it.
    QTimer::singleShot(50, [&, raw = button.get()] {
        highlightedMidway = raw->isHighlighted();
        raw->removeFromSuperview();
        highlightedAfterLeaving = raw->isHighlighted();
    });
    button->performPress();
    EXPECT_TRUE(log.empty()) << "no nested loop: the press is still on";
    QTest::qWait(150);
    EXPECT_TRUE(highlightedMidway);
    EXPECT_FALSE(highlightedAfterLeaving) << "leaving the window ends the press";
    EXPECT_TRUE(log.empty()) << "the cancelled press sent nothing";

    // A button made in code, in no window: its owner lets go mid-press.
    auto loose = adopt(new ZXButton({0, 0, 30, 30}));
    loose->addTarget(owner.get(), pressed, E::pressUp);
    loose->addTarget(owner.get(), pressedDown, E::pressDown);
    Kit::WeakRef<Responder> weak(loose.get());
    loose->performPress();
    // Drops the test's own reference, leaving the running press to keep the button alive until its
    // action has gone out.
    loose.reset();
    EXPECT_TRUE(weak.get()) << "the press keeps the button";
    QTest::qWait(150);
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressed:"}) << "one pressUp, no pressDown";
    EXPECT_FALSE(weak.get()) << "released once the press ended";
}

TEST_F(ZXButtonEventsTest, MovingAPressedButtonOutOfItsWindowEndsThePressSilently)
{
    KitTest::press(button.get(), {50, 20});
    ASSERT_TRUE(button->isHighlighted());
    button->removeFromSuperview();
    EXPECT_FALSE(button->isHighlighted());
    // The same place as before, since (20, 20) + (50, 20) = (70, 40). It is given in canvas
    // coordinates because the button is no longer in the window.
    KitTest::release(canvas.get(), {70, 40});
    QTest::qWait(30);
    EXPECT_TRUE(log.empty());
}

TEST_F(ZXButtonEventsTest, ADisabledButtonIgnoresClicksSpaceAndPresses)
{
    button->setEnabled(false);
    KitTest::click(button.get(), {50, 20});
    EXPECT_FALSE(button->isHighlighted());
    // Makes sure the key events do reach the button, so that the silence comes from its being
    // disabled.
    window->makeFirstResponder(button.get());
    sendKey(QEvent::KeyPress);
    sendKey(QEvent::KeyRelease);
    button->performPress();
    QTest::qWait(150);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->state(), ZXButtonState::disabled);
    EXPECT_TRUE(log.empty());

    KitTest::press(button.get(), {50, 20});
    // Enabling it between press and release must not turn the rest of the sequence into a click.
    button->setEnabled(true);
    KitTest::release(button.get(), {50, 20});
    QTest::qWait(30);
    EXPECT_TRUE(log.empty()) << "a press begun while disabled is not one";
}

TEST_F(ZXButtonEventsTest, FirstResponderChangesSendTheFocusEvents)
{
    Selector gained{"gained:"}, lost{"lost:"};
    owner->accept(gained);
    owner->accept(lost);
    button->addTarget(owner.get(), gained, E::gainFocus);
    button->addTarget(owner.get(), lost, E::lostFocus);
    // A refusal here does not stop makeFirstResponder from installing the button when it is asked
    // to directly, and the focus events still follow.
    EXPECT_FALSE(button->acceptsFirstResponder());
    window->makeFirstResponder(button.get());
    window->makeFirstResponder(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"owner gained:", "owner lost:"}));
}

TEST_F(ZXButtonEventsTest, OnlyAHoverLookMakesTheButtonTrackTheMouse)
{
    EXPECT_TRUE(button->trackingAreas().empty());
    KitTest::movePointerTo(button.get(), {50, 20});
    EXPECT_FALSE(button->isMouseInside());
    EXPECT_EQ(button->state(), ZXButtonState::normal);

    button->setBackgroundFillColor(Color(1, 0, 0), ZXButtonState::over);
    // Asks for the areas explicitly, so the empty list is due to the kind of look and not to an
    // update still to come.
    button->updateTrackingAreas();
    EXPECT_TRUE(button->trackingAreas().empty()) << "a fill colour is no hover look";

    button->setTitleColor(Color(1, 0, 0), ZXButtonState::over);
    EXPECT_TRUE(button->trackingAreas().empty()) << "registered later: waits for the next update";
    button->updateTrackingAreas();
    ASSERT_EQ(button->trackingAreas().size(), 1u);
    EXPECT_EQ(button->trackingAreas()[0]->options(), 0x21u);
    EXPECT_TRUE(button->isMouseInside()) << "the new area reported the resting pointer";
    EXPECT_EQ(button->state(), ZXButtonState::over);
    KitTest::movePointer(window.get(), {190, 110});
    EXPECT_EQ(button->state(), ZXButtonState::normal);

    auto fresh = adopt(new ZXButton({0, 0, 20, 20}));
    fresh->setImage(KitTest::solidImage({4, 4}, Qt::red), ZXButtonState::over);
    // No updateTrackingAreas call is needed here: the hover image was there before the button
    // entered the window, and entering sets up the area.
    canvas->addSubview(fresh.get());
    EXPECT_EQ(fresh->trackingAreas().size(), 1u) << "registered before entering the window";
}

TEST_F(ZXButtonEventsTest, EnteringWhileTheWindowIsNotKeyLeavesTheMouseOutside)
{
    // Showing a second window takes key status from the first. It has to stay in scope until the
    // entering has been checked.
    auto other = KitTest::shownWindow({400, 100, 100, 50});
    ASSERT_FALSE(window->isKeyWindow());
    button->mouseEntered(Event());
    EXPECT_FALSE(button->isMouseInside());
}

TEST_F(ZXButtonEventsTest, AccessibilityPressesTheButtonAndReportsItsTitle)
{
    button->setTitle(u"Add Task");
    QAccessibleInterface* element = button->accessible();
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), "Add Task");
    EXPECT_FALSE(element->state().disabled);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The action is not in the log yet. An accessibility press runs for a time as performPress
    // does, and sends pressUp at its end.
    EXPECT_TRUE(button->isHighlighted());
    QTest::qWait(150);
    EXPECT_EQ(log, std::vector<std::string>{"owner buttonPressed:"});
    button->setEnabled(false);
    // Asks the interface obtained earlier, which must report the button's present state and not
    // the one it had when fetched.
    EXPECT_TRUE(element->state().disabled);
}

TEST_F(ZXButtonEventsTest, NoHoverTrackingWhileAContainerSwitchesItOff)
{
    struct Disabler : View, TrackingAreasDisabler {
        using View::View;
        bool trackingAreasDisabled() const override { return disabled; }
        bool disabled = true;
    };
    auto container = adopt(new Disabler({0, 0, 200, 120}));
    window->contentView()->addSubview(container.get());
    button->setTitleColor(Color(1, 0, 0), ZXButtonState::over);
    container->addSubview(button.get());
    EXPECT_TRUE(button->trackingAreas().empty());
    container->disabled = false;
    // The flag is a plain field and tells nobody that it changed. The notification makes the
    // button look at its container again, and the area appears without a call to
    // updateTrackingAreas.
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    EXPECT_EQ(button->trackingAreas().size(), 1u);
}
