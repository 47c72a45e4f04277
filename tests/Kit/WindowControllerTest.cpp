/*
 * Runs window controllers with real windows on a Qt screen and checks loading, the responder
 * chain, stored frames, closing and full screen. A counting subclass makes a 320 by 240 window in
 * code and counts its loads, which happen on the first request for the window. Frames travel
 * through the user defaults as text under a key made of "WindowFrame " and the autosave name, so
 * some tests write that text first and others read it back. Events are processed between a window
 * change and the checks that depend on it.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/WindowController.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

class CountingController : public WindowController {
public:
    void loadWindow() override
    {
        ++loads;
        // The local owner ends with this statement; from then on the controller's reference keeps
        // the window alive.
        setWindow(adopt(new Window({0, 0, 320, 240})).get());
    }
    void windowDidLoad() override { ++didLoads; }
    int loads = 0;
    int didLoads = 0;
};

// Qt counts y downwards from the top, while window frames count upwards from the bottom, so y
// becomes the gap below the usable area. On a screen 600 high with a bar of 40 at the bottom, the
// usable height is 560 and y is 600 - 0 - 560 = 40; with the bar at the top, y is 600 - 40 - 560 =
// 0.
Rect screenArea()
{
    QRect g = QGuiApplication::primaryScreen()->availableGeometry();
    QRect whole = QGuiApplication::primaryScreen()->geometry();
    return {double(g.x()), double(whole.y() + whole.height() - g.y() - g.height()), double(g.width()),
            double(g.height())};
}

class WindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }
    // The test framework builds a new fixture for each test, so this scope spans one test and
    // begins before SetUp starts the application.
    FacadeTest::DefaultDatabaseScope settings;
};

} // namespace

TEST_F(WindowControllerTest, ShowWindowLoadsOnceAndPutsTheControllerInTheChain)
{
    auto controller = adopt(new CountingController());
    EXPECT_FALSE(controller->isWindowLoaded());
    auto content = adopt(new ViewController());
    controller->setContentViewController(content.get());
    controller->showWindow(nullptr);
    // Showing again must reuse the loaded window, so both counts stay at 1.
    controller->showWindow(nullptr);
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(controller->didLoads, 1);
    Window* window = controller->window();
    (void)QTest::qWaitForWindowActive(window->host());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->contentView(), content->view());

    // Content view, its controller, the window, then the window controller.
    EXPECT_EQ(content->view()->nextResponder(), content.get());
    EXPECT_EQ(content->nextResponder(), window);
    EXPECT_EQ(window->nextResponder(), controller.get());
    int received = 0;
    Selector action("showSomething:");
    controller->setActionHandler(action, [&](ZFoundation::Object*) { ++received; });
    window->makeFirstResponder(content->view());
    EXPECT_TRUE(Application::shared()->sendAction(action, nullptr, nullptr));
    EXPECT_EQ(received, 1);

    controller->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(controller->isWindowLoaded()) << "closing only hides";
}

TEST_F(WindowControllerTest, AFrameAutosaveNameRestoresTheLastFrameElseCentres)
{
    auto first = adopt(new CountingController());
    first->setWindowFrameAutosaveName("TestWindow");
    first->showWindow(nullptr);
    Window* window = first->window();
    Rect area = screenArea();
    // The tolerance of 1 allows for a centre that falls between whole pixels.
    EXPECT_NEAR(window->frame().midX(), area.midX(), 1) << "nothing stored: centred";
    EXPECT_NEAR(window->frame().midY(), area.midY(), 1);

    Rect moved{40, 60, 360, 250};
    window->setFrame(moved);
    // Lets a move that arrives through the event queue be stored before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Platform::UserDefaults::standard().stringForKey("WindowFrame TestWindow"),
              Window::frameDescriptor(moved));

    // Another controller with the same name takes the stored frame, 360 by 250, in place of the
    // 320 by 240 its window is made with.
    auto second = adopt(new CountingController());
    second->setWindowFrameAutosaveName("TestWindow");
    second->showWindow(nullptr);
    EXPECT_EQ(second->window()->frame(), moved);
    first->close();
    second->close();
}

TEST_F(WindowControllerTest, StoredFramesThatCannotBeUsedAreIgnored)
{
    struct Case {
        const char* stored;
        const char* why;
    };
    // Each row breaks one condition: four numbers, a usable width, and a place on some screen. The
    // result must be the same as with nothing stored, a centred window of the size it was made
    // with.
    const Case cases[] = {
        {"100000 100000 300 200", "on no screen"},
        {"10 10 0 200", "no width"},
        {"10 10 300", "too few numbers"},
        {"10 10 300 200 7", "too many numbers"},
        {"left top wide high", "not numbers"},
    };
    for (const Case& c : cases) {
        // Written before the window is first asked for, since loading it is what applies the
        // stored frame.
        Platform::UserDefaults::standard().setString("WindowFrame Odd", c.stored);
        auto controller = adopt(new CountingController());
        controller->setWindowFrameAutosaveName("Odd");
        Window* window = controller->window();
        EXPECT_NEAR(window->frame().midX(), screenArea().midX(), 1) << c.why;
        EXPECT_EQ(window->frame().size, (Size{320, 240})) << c.why;
    }
}

TEST_F(WindowControllerTest, ARestoredFrameKeepsTheMinimumSize)
{
    Platform::UserDefaults::standard().setString("WindowFrame Small", "20 20 100 80");
    auto window = adopt(new Window({0, 0, 400, 300}));
    // The minimum must be set before the name, because naming the window restores its frame. The
    // stored 100 by 80 is then raised to 200 by 150, while the origin stays at 20, 20.
    window->setContentMinSize({200, 150});
    EXPECT_TRUE(window->setFrameAutosaveName("Small"));
    EXPECT_EQ(window->frame(), (Rect{20, 20, 200, 150}));
}

TEST_F(WindowControllerTest, CloseTellsObserversOnce)
{
    auto controller = adopt(new CountingController());
    controller->showWindow(nullptr);
    int closes = 0;
    // Declared after the counter its callback changes, so it is destroyed before that counter.
    Platform::NotificationObservation observation;
    observation.observe(WindowWillCloseNotification, controller->window(),
                        [&](const std::string&, const void*) { ++closes; });
    controller->close();
    // The window is already hidden, so this call posts nothing.
    controller->close();
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowControllerTest, FullScreenComesAndGoesWithNotifications)
{
    auto controller = adopt(new CountingController());
    controller->setWindowFrameAutosaveName("FullWindow");
    controller->showWindow(nullptr);
    Window* window = controller->window();
    // This frame is stored while the window is still normal; it is the text that must survive
    // going full screen.
    window->setFrame({30, 40, 320, 240});
    QCoreApplication::processEvents();
    std::vector<std::string> log;
    Platform::NotificationObservation enter, exit;
    enter.observe(WindowDidEnterFullScreenNotification, window, [&](const std::string& n, const void*) { log.push_back(n); });
    exit.observe(WindowDidExitFullScreenNotification, window, [&](const std::string& n, const void*) { log.push_back(n); });
    EXPECT_FALSE(window->isFullScreen());
    window->toggleFullScreen();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(Platform::UserDefaults::standard().stringForKey("WindowFrame FullWindow"), "30 40 320 240")
        << "the full-screen frame is not stored";
    window->toggleFullScreen();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isFullScreen());
    // One entry for each direction, in order, also shows that neither notification was posted
    // twice.
    EXPECT_EQ(log, (std::vector<std::string>{WindowDidEnterFullScreenNotification, WindowDidExitFullScreenNotification}));
}
