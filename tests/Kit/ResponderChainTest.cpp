/*
 * Checks which responder gets an action or a key, and what happens to focus when the first
 * responder leaves its window. Each test builds a Chain of content view, outer and inner view,
 * with inner as first responder, and attaches handlers to the responders it is interested in.
 * Views and handlers write to one shared log, so its order shows who was reached and when.
 */
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;

namespace {

// Content > outer > inner; inner is first responder.
struct Chain {
    // Declared before the views that hold its address, so it is destroyed after them.
    std::vector<std::string> log;
    ObjPtr<Window> window = KitTest::shownWindow();
    ObjPtr<RecordingView> outer = adopt(new RecordingView("outer", {10, 10, 200, 150}, &log));
    ObjPtr<RecordingView> inner = adopt(new RecordingView("inner", {10, 10, 50, 50}, &log, false, true));
    Chain()
    {
        window->contentView()->addSubview(outer.get());
        outer->addSubview(inner.get());
        window->makeFirstResponder(inner.get());
    }
    // Logs the name, with " from sender" added if there was one. The handler captures this Chain,
    // so a handler put on the shared application must be removed before the Chain goes.
    void handle(Responder* r, const char* name, Selector action)
    {
        r->setActionHandler(action, [this, name](ZFoundation::Object* sender) {
            log.push_back(std::string(name) + (sender ? " from sender" : ""));
        });
    }
};

} // namespace

TEST(ResponderChain, ANilTargetActionGoesToTheFirstResponderThatHandlesIt)
{
    Chain c;
    Selector action("toggleSomething:");
    auto sender = adopt(new Responder());
    Application* app = Application::shared();

    EXPECT_FALSE(app->sendAction(action, nullptr, sender.get())) << "nobody handles it yet";

    // Inner has no handler yet, so the search passes it and stops at outer. The next steps add
    // inner, then take away inner and outer, then the window, so each call is answered by a
    // different responder, ending with the application.
    c.handle(app, "application", action);
    c.handle(c.window.get(), "window", action);
    c.handle(c.outer.get(), "outer", action);
    EXPECT_TRUE(app->sendAction(action, nullptr, sender.get()));
    c.handle(c.inner.get(), "inner", action);
    EXPECT_TRUE(app->sendAction(action, nullptr, sender.get()));
    // A null handler removes the one registered before.
    c.inner->setActionHandler(action, nullptr);
    c.outer->setActionHandler(action, nullptr);
    EXPECT_TRUE(app->sendAction(action, nullptr, sender.get()));
    c.window->setActionHandler(action, nullptr);
    EXPECT_TRUE(app->sendAction(action, nullptr, sender.get()));
    // The application outlives this test, and its handler refers to the local Chain.
    app->setActionHandler(action, nullptr);

    EXPECT_EQ(c.log, (std::vector<std::string>{"outer from sender", "inner from sender", "window from sender",
                                               "application from sender"}));
}

TEST(ResponderChain, AnExplicitTargetGetsTheActionOnlyIfItHandlesIt)
{
    Chain c;
    Selector action("doIt:");
    c.handle(c.outer.get(), "outer", action);
    EXPECT_TRUE(Application::shared()->sendAction(action, c.outer.get(), nullptr));
    // The inner view does not handle it, and the chain is not asked then.
    EXPECT_FALSE(Application::shared()->sendAction(action, c.inner.get(), nullptr));
    EXPECT_EQ(c.log, std::vector<std::string>{"outer"});
}

TEST(ResponderChain, AWeakTargetThatIsGoneLeavesTheChoiceToTheChain)
{
    Chain c;
    Selector action("doIt:");
    c.handle(c.outer.get(), "outer", action);
    // Does not keep its target alive: it reads as null once the last owner has let go at the end
    // of the block below.
    WeakRef<Responder> target;
    {
        auto gone = adopt(new Responder());
        c.handle(gone.get(), "gone", action);
        target = gone.get();
        EXPECT_EQ(target.get(), gone.get());
    }
    EXPECT_EQ(target.get(), nullptr);
    // The expired reference passes a null target, so the search starts at the first responder and
    // finds outer.
    EXPECT_TRUE(Application::shared()->sendAction(action, target.get(), nullptr));
    EXPECT_EQ(c.log, std::vector<std::string>{"outer"});
}

TEST(ResponderChain, KeysGoToTheFirstResponderAndUnhandledOnesClimbTheChain)
{
    Chain c;
    // The keyUp is logged by inner alone, so it does not climb any further.
    KitTest::keyClick(c.window.get(), Qt::Key_A);
    // inner records and passes keyDown on; outer records and keeps it.
    EXPECT_EQ(c.log, (std::vector<std::string>{"inner keyDown", "outer keyDown", "inner keyUp"}));
}

TEST(ResponderChain, RemovingTheFirstResponderFromTheWindowHandsFocusToTheWindow)
{
    Chain c;
    EXPECT_EQ(c.window->firstResponder(), c.inner.get());
    // Inner leaves along with outer, so the window must give up a first responder that it no
    // longer contains. The link from inner to outer stays, while outer, now the top of a detached
    // tree, has no next responder.
    c.outer->removeFromSuperview();
    EXPECT_EQ(c.window->firstResponder(), c.window.get());
    EXPECT_EQ(c.inner->nextResponder(), c.outer.get());
    EXPECT_EQ(c.outer->nextResponder(), nullptr);
}
