/*
 * Checks a view controller against real views and a window: when it loads its view, when it hears
 * of appearing, how it takes and gives up children, and where it stands in the responder chain. A
 * logging subclass records its callbacks in order in a list owned by the test. The chain test
 * sends an action without a target, so its handler is found only if the links from the focused
 * view lead to it.
 */
#include "Platform/Kit/ViewController.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

class LoggingController : public ViewController {
public:
    explicit LoggingController(std::vector<std::string>* log) : _log(log) {}
    void loadView() override
    {
        // Logged before the base call, which makes the view, so the list shows loading ahead of
        // viewDidLoad.
        _log->push_back("loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { _log->push_back("viewDidLoad"); }
    void viewWillAppear() override { _log->push_back("willAppear"); }
    void viewDidAppear() override { _log->push_back("didAppear"); }
    void viewWillDisappear() override { _log->push_back("willDisappear"); }
    void viewDidDisappear() override { _log->push_back("didDisappear"); }

private:
    // Not owned; the list must outlive the controller, so the test declares it first.
    std::vector<std::string>* _log;
};

} // namespace

TEST(ViewController, LoadsItsViewOnFirstUseAndAppearsWithTheWindow)
{
    std::vector<std::string> log;
    auto window = KitTest::shownWindow();
    auto controller = adopt(new LoggingController(&log));
    EXPECT_FALSE(controller->isViewLoaded());
    View* view = controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->frame(), Rect{});
    EXPECT_EQ(view->viewController(), controller.get());
    EXPECT_EQ(log, (std::vector<std::string>{"loadView", "viewDidLoad"}));

    log.clear();
    auto holder = adopt(new View({0, 0, 50, 50}));
    holder->addSubview(view);
    EXPECT_TRUE(log.empty()) << "no window yet";
    // Adding the holder brings its nested view into a window, so the controller hears of it
    // although its own view was not the one added.
    window->contentView()->addSubview(holder.get());
    holder->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
}

TEST(ViewController, ChildrenHaveOneParent)
{
    Application::shared();
    auto a = adopt(new ViewController()), b = adopt(new ViewController());
    auto child = adopt(new ViewController());
    a->addChildViewController(child.get());
    // Adding the same child again leaves one entry. Adding it to b below moves it, and a
    // controller refuses itself as a child.
    a->addChildViewController(child.get());
    EXPECT_EQ(a->childViewControllers().size(), 1u);
    b->addChildViewController(child.get());
    EXPECT_TRUE(a->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), b.get());
    child->removeFromParentViewController();
    EXPECT_TRUE(b->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), nullptr);
    a->addChildViewController(a.get());
    EXPECT_TRUE(a->childViewControllers().empty());
}

TEST(ViewController, StandsInTheResponderChainBetweenItsViewAndTheSuperview)
{
    auto window = KitTest::shownWindow();
    auto controller = adopt(new ViewController());
    int handled = 0;
    Selector action("refresh:");
    controller->setActionHandler(action, [&](ZFoundation::Object*) { ++handled; });
    struct Focusable : View {
        bool acceptsFirstResponder() const override { return true; }
    };
    auto field = adopt(new Focusable());
    controller->view()->addSubview(field.get());
    window->contentView()->addSubview(controller->view());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    EXPECT_EQ(controller->nextResponder(), window->contentView());
    window->makeFirstResponder(field.get());
    EXPECT_TRUE(Application::shared()->sendAction(action, nullptr, nullptr));
    EXPECT_EQ(handled, 1);

    // Without its controller the view passes straight to its superview.
    ObjPtr<View> view(controller->view());
    controller->setView(adopt(new View()).get());
    EXPECT_EQ(view->nextResponder(), window->contentView());
    // The field still has the focus, but the chain from it now skips the controller, so no handler
    // is found.
    EXPECT_FALSE(Application::shared()->sendAction(action, nullptr, nullptr));
    view->removeFromSuperview();
    EXPECT_EQ(view->nextResponder(), nullptr);
}
