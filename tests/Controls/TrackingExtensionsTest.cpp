/*
 * Tests the helpers that rebuild a view's tracking area and make up the mouse events that a
 * rebuild would otherwise lose. A small view logs each event it receives, and a scene places it in
 * a window with the pointer parked outside and the log emptied. Tests then move the pointer, clear
 * the log again and rebuild, so that the log holds only what the rebuild sent. The last tests
 * cover the related questions of whether a view is visible on screen and whether it has the focus
 * inside.
 */
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QWheelEvent>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// A hover-aware view following the recipe, logging what it is sent.
class HoverView : public View {
public:
    // The log is borrowed, so it must outlive the view.
    HoverView(const Rect& frame, std::vector<std::string>* log) : View(frame), _log(log) {}
    void updateTrackingAreas() override
    {
        View::updateTrackingAreas();
        // The member is handed over so that the previous area can be swapped for the new one;
        // otherwise every update would add another.
        rebuildMainTrackingArea(this, mainTrackingArea, 0x83);
    }
    void mouseEntered(const Event&) override { _log->push_back("entered"); }
    void mouseExited(const Event&) override { _log->push_back("exited"); }
    void mouseMoved(const Event&) override { _log->push_back("moved"); }
    // Rebuilding from here makes the update happen while the scroll is still the current event,
    // which is the case the scroll test needs.
    void scrollWheel(const Event&) override { updateTrackingAreas(); }

    ObjPtr<TrackingArea> mainTrackingArea;

private:
    std::vector<std::string>* _log;
};

// Joins a tracked view with the disabling interface, and its flag can be switched while the view
// is in place.
class DisablerView : public HoverView, public TrackingAreasDisabler {
public:
    using HoverView::HoverView;
    bool trackingAreasDisabled() const override { return disabled; }
    bool disabled = false;
};

class FieldLikeView : public View {
public:
    using View::View;
    bool isTextField() const override { return true; }
};

class FieldEditorView : public View {
public:
    using View::View;
    bool isTextObject() const override { return true; }
};

// Member order matters: the log comes before the view that points to it, so it is built first and
// destroyed last.
struct Scene {
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 200});
    ObjPtr<HoverView> view = adopt(new HoverView({50, 50, 40, 40}, &log));
    Scene()
    {
        // The pointer is parked outside the view's square from 50 to 90 before the view is added,
        // so that no entry is caused by the setup.
        KitTest::movePointer(window.get(), {5, 5});
        window->contentView()->addSubview(view.get());
        QCoreApplication::processEvents(); // the first area comes in here
        log.clear();
    }
};

} // namespace

TEST(TrackingExtensions, RebuildingUnderARestingPointerSendsExitThenEntryThenMove)
{
    Scene s;
    KitTest::movePointerTo(s.view.get(), {10, 10});
    s.log.clear();
    s.view->updateTrackingAreas();
    // The order counts: the exit closes the old area's hover, the entry opens the new one, and the
    // move gives the view a current position.
    EXPECT_EQ(s.log, (std::vector<std::string>{"exited", "entered", "moved"}));
    // The old area must be gone, or later events would arrive twice.
    EXPECT_EQ(s.view->trackingAreas().size(), 1u);
}

// With the pointer elsewhere the view is told once that it is outside, which clears a hover state
// left from before. No entry or move may follow.
TEST(TrackingExtensions, AddingAnAreaWhileThePointerIsOutsideSendsOneExit)
{
    Scene s;
    KitTest::movePointer(s.window.get(), {200, 150});
    s.log.clear();
    s.view->updateTrackingAreas();
    EXPECT_EQ(s.log, std::vector<std::string>{"exited"});
    s.log.clear();
    // Adding an extra area directly, without replacing one, follows the same rule: the pointer is
    // not in the 5 by 5 corner, so one exit is sent.
    addTrackingAreaSynthesizingEvents(s.view.get(), adopt(new TrackingArea({0, 0, 5, 5}, 0x83, s.view.get())).get());
    EXPECT_EQ(s.log, std::vector<std::string>{"exited"});
}

TEST(TrackingExtensions, NoSyntheticEventsDuringAScrollOrWithoutAWindow)
{
    Scene s;
    KitTest::movePointerTo(s.view.get(), {10, 10});
    s.log.clear();
    QPoint at = KitTest::qtCenter(s.view.get());
    QWheelEvent wheel(at, s.window->host()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s.window->host(), &wheel);
    // Confirms that the scroll is still the application's current event; without that the empty
    // log would prove nothing about scrolling.
    EXPECT_EQ(Application::shared()->currentEvent()->type(), EventType::ScrollWheel);
    EXPECT_TRUE(s.log.empty()) << "the view rebuilt its area in scrollWheel";
    EXPECT_EQ(s.view->trackingAreas().size(), 1u);

    std::vector<std::string> log;
    auto loose = adopt(new HoverView({0, 0, 10, 10}, &log));
    loose->updateTrackingAreas();
    // The second call replaces an existing area, the case that would send events if the view were
    // in a window.
    loose->updateTrackingAreas();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loose->trackingAreas().size(), 1u);
}

TEST(TrackingExtensions, ADisablerStopsTrackingInItselfAndBelow)
{
    Scene s;
    auto disabler = adopt(new DisablerView({100, 20, 150, 150}, &s.log));
    auto inner = adopt(new HoverView({10, 10, 20, 20}, &s.log));
    disabler->addSubview(inner.get());
    s.window->contentView()->addSubview(disabler.get());
    // The search starts at the view itself and goes up through its superviews. The cast is needed
    // because the interface is a second base class with its own address within the object.
    EXPECT_EQ(trackingAreasDisabler(inner.get()), static_cast<TrackingAreasDisabler*>(disabler.get()));
    EXPECT_EQ(trackingAreasDisabler(disabler.get()), static_cast<TrackingAreasDisabler*>(disabler.get()));
    EXPECT_EQ(trackingAreasDisabler(s.view.get()), nullptr);

    disabler->disabled = true;
    // Updating while disabled must also remove areas that are already there, both in the disabler
    // and in the view inside it.
    disabler->updateTrackingAreas();
    inner->updateTrackingAreas();
    EXPECT_TRUE(disabler->trackingAreas().empty());
    EXPECT_TRUE(inner->trackingAreas().empty());
    disabler->disabled = false;
    // Areas return at the next update after the flag is cleared, so the test asks for one.
    inner->updateTrackingAreas();
    EXPECT_EQ(inner->trackingAreas().size(), 1u);
}

// A view is visible when part of it remains after clipping by each superview and by the window.
// The one at x 290 still shows 10 points in the window 300 wide, while the one at 305 shows none.
TEST(TrackingExtensions, VisibleOnScreenNeedsAWindowTheWindowFrameAndEverySuperview)
{
    Scene s;
    auto clip = adopt(new View({10, 10, 100, 100}));
    auto document = adopt(new View({0, 0, 100, 400}));
    clip->addSubview(document.get());
    auto shown = adopt(new View({10, 10, 20, 20}));
    auto scrolledAway = adopt(new View({10, 300, 20, 20}));
    document->addSubview(shown.get());
    document->addSubview(scrolledAway.get());
    s.window->contentView()->addSubview(clip.get());
    auto beyondEdge = adopt(new View({305, 10, 20, 20}));
    s.window->contentView()->addSubview(beyondEdge.get());
    auto halfOut = adopt(new View({290, 10, 20, 20}));
    s.window->contentView()->addSubview(halfOut.get());
    auto loose = adopt(new View({0, 0, 10, 10}));

    EXPECT_TRUE(isVisibleOnScreen(shown.get()));
    EXPECT_FALSE(isVisibleOnScreen(scrolledAway.get()));
    EXPECT_FALSE(isVisibleOnScreen(beyondEdge.get()));
    EXPECT_TRUE(isVisibleOnScreen(halfOut.get()));
    EXPECT_FALSE(isVisibleOnScreen(loose.get()));
    // Scrolling the document brings the other view in and takes the first out.
    clip->setBoundsOrigin({0, 280});
    // With its origin at 280 the clip shows y 280 to 380 of the document, which includes the view
    // at 300 to 320 but not the one at 10 to 30.
    EXPECT_TRUE(isVisibleOnScreen(scrolledAway.get()));
    EXPECT_FALSE(isVisibleOnScreen(shown.get()));
}

// Editing puts the focus on an editor inside the field, so a text field counts it as its own. An
// ordinary ancestor does not, although it contains the same editor.
TEST(TrackingExtensions, FocusInsideCountsAFieldEditorOnlyForTextFields)
{
    Scene s;
    auto field = adopt<View>(new FieldLikeView({10, 10, 100, 20}));
    auto editor = adopt<View>(new FieldEditorView({0, 0, 100, 20}));
    auto plain = adopt(new View({10, 50, 150, 60}));
    auto innerField = adopt<View>(new FieldLikeView({0, 0, 100, 20}));
    auto innerEditor = adopt<View>(new FieldEditorView({0, 0, 100, 20}));
    field->addSubview(editor.get());
    plain->addSubview(innerField.get());
    innerField->addSubview(innerEditor.get());
    s.window->contentView()->addSubview(field.get());
    s.window->contentView()->addSubview(plain.get());

    s.window->makeFirstResponder(editor.get());
    EXPECT_TRUE(hasFocusInside(field.get()));
    s.window->makeFirstResponder(innerEditor.get());
    EXPECT_TRUE(hasFocusInside(innerField.get()));
    EXPECT_FALSE(hasFocusInside(plain.get()));
    // An ordinary view counts as focused when it is the first responder itself.
    s.window->makeFirstResponder(plain.get());
    EXPECT_TRUE(hasFocusInside(plain.get()));
    EXPECT_FALSE(hasFocusInside(field.get()));
    auto loose = adopt(new View({0, 0, 10, 10}));
    EXPECT_FALSE(hasFocusInside(loose.get()));
}
