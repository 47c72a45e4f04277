// The intro: the title hidden left of the centre, then faded in and slid to
// the centre in 0.5 s with one call of the handler per animation; and the
// first start of the program, on the virtual clock: the page fades in,
// holds, the title comes at 2.5 s, the main content takes over with the
// sidebar sliding in, Delete All Data waits for it, and a reminder clicked
// meanwhile is revealed at the end. Pictures of the window at 1 s and 4 s
// and of the finished title, light and dark, into
// build/pictures/intro-<moment>-<light|dark>.png.
#include "Components/MainWindow/IntroViewController.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Actions/ActionSelectors.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/IconAnimationView.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/GraphView/GraphView.h"
#include "Components/GraphView/GraphViewController.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SplitViewItem.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/FakeNotifier.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

class IntroTest : public AppShellTest::FreshUserFixture {
protected:
    void TearDown() override
    {
        if (delegate && delegate->mainWindowController())
            delegate->mainWindowController()->close();
        delegate = nullptr;
        FreshUserFixture::TearDown();
    }
    // A first start with empty folders.
    void launchFirst()
    {
        delegate = AppShellTest::firstLaunchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller);
        window = controller->window();
        start = clock.now();
    }
    // Runs the loop until `seconds` after the launch.
    void runUntil(double seconds) { clock.run(start + seconds - clock.now()); }
    QImage windowPicture() { return window->host()->grab().toImage(); }

    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<AppDelegate> delegate;
    MainWindowController* controller = nullptr;
    Kit::Window* window = nullptr;
    double start = 0;
};

class IntroPicture : public IntroTest, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_F(IntroTest, TheTitleFadesInAndSlidesToTheCentreOncePerCall)
{
    auto intro = adopt(new IntroViewController());
    Kit::View* page = intro->view();
    page->setFrame({0, 0, 800, 600});
    page->layoutSubtreeIfNeeded();
    ASSERT_TRUE(dynamic_cast<BackgroundView*>(page));
    EXPECT_TRUE(dynamic_cast<BackgroundView*>(page)->hasFill());
    EXPECT_EQ(dynamic_cast<BackgroundView*>(page)->fillColor().rgba(), Kit::Color::named("background-intro")->rgba());
    StaticTextView* title = intro->labelAppTitle();
    EXPECT_EQ(title->alphaValue(), 0);
    EXPECT_FALSE(intro->isTitleCentred());
    EXPECT_EQ(title->attributedString().string(), u"Quillory");
    Kit::Rect before = title->frame();
    EXPECT_DOUBLE_EQ(before.midX(), 400 - IntroViewController::titleStartOffset);

    int calls = 0;
    intro->completionHandler = [&calls] { ++calls; };
    intro->animateAppTitle();
    clock.run(IntroViewController::titleAnimationDuration / 2);
    EXPECT_GT(title->alphaValue(), 0);
    EXPECT_LT(title->alphaValue(), 1);
    EXPECT_GT(title->frame().midX(), before.midX());
    EXPECT_LT(title->frame().midX(), 400);
    EXPECT_EQ(calls, 0);
    clock.run(IntroViewController::titleAnimationDuration);
    EXPECT_EQ(title->alphaValue(), 1);
    EXPECT_TRUE(intro->isTitleCentred());
    EXPECT_DOUBLE_EQ(title->frame().midX(), 400);
    EXPECT_EQ(calls, 1);

    intro->animateAppTitle();
    clock.run(1);
    EXPECT_EQ(calls, 2) << "each call runs the animation and the handler again";

    // Without a handler the animation still ends, and the page keeps the title centred.
    intro->completionHandler = nullptr;
    intro->animateAppTitle();
    clock.run(1);
    page->setFrame({0, 0, 1000, 700});
    page->layoutSubtreeIfNeeded();
    EXPECT_DOUBLE_EQ(title->frame().midX(), 500);
    EXPECT_EQ(calls, 2);
}

TEST_F(IntroTest, TheFirstStartPlaysTheIntroThenHandsOverToTheMainContent)
{
    QuilloryTest::FakeNotifier* notifier = nullptr;
    MainDataProvider::setNotifierFactory([&notifier] {
        auto made = std::make_unique<QuilloryTest::FakeNotifier>();
        notifier = made.get();
        return made;
    });
    launchFirst();
    MainDataProvider::setNotifierFactory(nullptr);
    IntroViewController* intro = delegate->introViewController();
    ASSERT_TRUE(intro);
    ObjPtr<IntroViewController> keptIntro(intro);
    EXPECT_EQ(controller->contentViewController(), intro);
    EXPECT_FALSE(controller->database());
    EXPECT_GE(window->contentMinSize().width, GlobalConstants::minimumContentWidth);
    EXPECT_GE(window->contentMinSize().height, GlobalConstants::minimumContentHeight);
    EXPECT_EQ(intro->view()->alphaValue(), 0) << "the page fades in";

    Kit::MenuItem* deleteAll = MainMenu::itemWithAction(Kit::Application::shared()->mainMenu(), ActionSelectors::deleteAllData());
    ASSERT_TRUE(deleteAll);
    deleteAll->menu()->update(window->firstResponder());
    EXPECT_FALSE(deleteAll->isEnabled()) << "nothing to delete during the intro";

    runUntil(1.0);
    EXPECT_EQ(intro->view()->alphaValue(), 1);
    EXPECT_EQ(intro->labelAppTitle()->alphaValue(), 0) << "the title waits for the hold to end";

    // A reminder clicked now is revealed once the main content is in.
    ASSERT_TRUE(notifier && notifier->activation);
    MainDataProvider* model = delegate->dataProvider();
    TaskWrapper* task = model->createNewTaskInList(model->defaultList());
    task->setTitle(u"Call the bank");
    ASSERT_TRUE(model->commitChanges());
    DeliveredNotification clicked;
    clicked.identifier = "reminder";
    clicked.userInfo.taskUUID = task->uuid().string()->utf8();
    notifier->activation(clicked, "default");
    EXPECT_FALSE(controller->splitViewController());

    runUntil(2.6);
    EXPECT_GT(intro->labelAppTitle()->alphaValue(), 0) << "the title animation began at 2.5 s";
    EXPECT_FALSE(controller->splitViewController());
    runUntil(3.05);
    ASSERT_TRUE(controller->splitViewController()) << "the main content takes over when the title is in place";
    EXPECT_EQ(controller->database(), delegate->dataProvider());
    EXPECT_EQ(intro->view()->superview(), window->contentView()) << "the page lies over the content while it fades";
    // As large as before, or as the main content's minimum when that is wider.
    EXPECT_EQ(window->frame().size, (Kit::Size{std::max(800.0, window->contentMinSize().width), 600}));

    runUntil(4.0);
    EXPECT_FALSE(delegate->introViewController());
    EXPECT_EQ(intro->view()->superview(), nullptr);
    SidebarSplitViewController* split = controller->splitViewController();
    EXPECT_FALSE(split->splitViewItems()[0]->isCollapsed());
    EXPECT_EQ(split->splitViewItems()[1]->viewController()->view()->alphaValue(), 1);
    deleteAll->menu()->update(window->firstResponder());
    EXPECT_TRUE(deleteAll->isEnabled());
    auto* tabs = dynamic_cast<TasksTabControlling*>(split->taskListTabViewController());
    auto* graph = tabs ? dynamic_cast<GraphViewController*>(tabs->tabViewController(0)) : nullptr;
    ASSERT_TRUE(graph);
    GraphView* canvas = graph->graphView();
    EXPECT_TRUE(canvas->selectedObject() == task || canvas->objectToSelectAfterLayout() == task)
        << "the clicked reminder's task is revealed";
}

TEST_P(IntroPicture, TheWindowAtOneAndFourSecondsAndTheFinishedTitle)
{
    KitTest::DesktopAppearance appearance(GetParam());
    std::string look = KitTest::appearanceName(GetParam());
    launchFirst();
    IntroViewController* intro = delegate->introViewController();
    ASSERT_TRUE(intro);
    ObjPtr<IntroViewController> keptIntro(intro);

    runUntil(1.0);
    KitTest::settle();
    QImage early = windowPicture();
    ASSERT_TRUE(KitTest::savePicture(early, "pictures/intro-1s-" + look));
    // The page's own colour at a corner.
    double scale = early.devicePixelRatio();
    int cx = int(10 * scale), cy = early.height() - int(10 * scale);
    QColor page = Kit::Color::named("background-intro")->qColor();
    EXPECT_TRUE(KitTest::pixelIs(early, cx, cy, page)) << KitTest::describePixel(early, cx, cy);

    // The finished title, with the icon above it, on the page alone.
    runUntil(2.999);
    auto finished = adopt(new IntroViewController());
    finished->view()->setFrame({0, 0, 640, 480});
    finished->animateAppTitle();
    // Long enough for the icon above the title to finish too.
    clock.run(IconAnimationView::totalDuration + 0.5);
    finished->view()->layoutSubtreeIfNeeded();
    QImage title = Kit::renderView(finished->view(), 2);
    ASSERT_TRUE(KitTest::savePicture(title, "pictures/intro-title-" + look));

    runUntil(4.0);
    KitTest::settle();
    ASSERT_TRUE(controller->splitViewController());
    ASSERT_TRUE(KitTest::savePicture(windowPicture(), "pictures/intro-4s-" + look));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, IntroPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
