/*
 * Checks how a recognizer steered by closures shares mouse events with the views under it. The
 * scene hangs the recognizer on an outer view and plays a press, a drag and a release on a view
 * inside it, so the events must reach an ancestor's recognizer too. Three records are then
 * compared: what the views received, the recognizer's state after each event, and its state at the
 * moment each action was sent. The answer to the press decides who gets the sequence.
 */
#include "Controls/WildcardGestureRecognizer/WildcardGestureRecognizer.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;
using State = GestureRecognizer::State;

namespace {

struct GestureScene {
    // Both views write here through a raw pointer. Declared first, it is destroyed last and so
    // outlives them.
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow();
    ObjPtr<RecordingView> map = adopt(new RecordingView("map", {10, 10, 200, 150}, &log));
    ObjPtr<RecordingView> handle = adopt(new RecordingView("handle", {20, 20, 30, 30}, &log));
    ObjPtr<Responder> target = adopt(new Responder());
    ObjPtr<WildcardGestureRecognizer> recognizer;
    std::vector<State> statesAtActions;

    GestureScene()
    {
        window->contentView()->addSubview(map.get());
        map->addSubview(handle.get());
        Selector action("gesture:");
        recognizer = adopt(new WildcardGestureRecognizer(target.get(), action));
        // The handler catches Ended, which is gone again by the time the release call returns. It
        // captures this, so a scene has to stay where it was built.
        target->setActionHandler(action, [this](ZFoundation::Object* sender) {
            statesAtActions.push_back(static_cast<GestureRecognizer*>(sender)->state());
        });
        map->addGestureRecognizer(recognizer.get());
    }
    // A press on the handle, a drag and a release, with the state after each.
    std::vector<State> pressDragRelease()
    {
        std::vector<State> states;
        KitTest::press(handle.get(), {5, 5});
        states.push_back(recognizer->state());
        KitTest::drag(handle.get(), {15, 5});
        states.push_back(recognizer->state());
        KitTest::release(handle.get(), {15, 5});
        states.push_back(recognizer->state());
        return states;
    }
};

} // namespace

TEST(WildcardGestureRecognizer, WithoutClosuresItNeverChangesStateAndTheViewGetsEverything)
{
    GestureScene s;
    EXPECT_EQ(s.pressDragRelease(), (std::vector<State>{State::Possible, State::Possible, State::Possible}));
    EXPECT_EQ(s.log, (std::vector<std::string>{"handle mouseDown", "handle mouseDragged", "handle mouseUp"}));
    EXPECT_TRUE(s.statesAtActions.empty());
}

TEST(WildcardGestureRecognizer, APressAnsweredFalseCancelsAndLeavesTheSequenceToTheView)
{
    GestureScene s;
    int drags = 0;
    s.recognizer->mouseDownCB = [](const Event&) { return false; };
    // Counts any drag that still gets through to the recognizer after the press was refused.
    s.recognizer->mouseDraggedCB = [&](const Event&) { ++drags; };
    auto states = s.pressDragRelease();
    EXPECT_EQ(states[0], State::Cancelled);
    EXPECT_EQ(drags, 0) << "a cancelled recognizer takes no further part";
    EXPECT_EQ(states[2], State::Possible) << "ready again after the release";
    EXPECT_EQ(s.statesAtActions, std::vector<State>{State::Cancelled});
    EXPECT_EQ(s.log, (std::vector<std::string>{"handle mouseDown", "handle mouseDragged", "handle mouseUp"}));
}

TEST(WildcardGestureRecognizer, APressAnsweredTrueTakesTheWholeSequence)
{
    GestureScene s;
    std::vector<Point> seen;
    s.recognizer->mouseDownCB = [&](const Event& e) {
        seen.push_back(e.locationInWindow());
        return true;
    };
    s.recognizer->mouseDraggedCB = [&](const Event& e) { seen.push_back(e.locationInWindow()); };
    s.recognizer->mouseUpCB = [&](const Event& e) { seen.push_back(e.locationInWindow()); };
    auto states = s.pressDragRelease();
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Possible}));
    EXPECT_EQ(s.statesAtActions, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    // Window coordinates: the map's origin 10, the handle's 20 and the press at 5 add up to 35.
    // The drag to x = 15 gives 45, and the release happens at that same point.
    EXPECT_EQ(seen, (std::vector<Point>{{35, 35}, {45, 35}, {45, 35}}));
    EXPECT_TRUE(s.log.empty()) << "the views get nothing of a recognized sequence";
}
