#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <QMenuBar>

#include <gtest/gtest.h>

using ZFoundation::adopt;

namespace {

class MainWindowPicture : public AppShellTest::FreshUserFixture, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

// The window as a user meets it on a second launch: the menu bar, the
// sidebar's place and the empty-state screen where the tasks will show.
TEST_P(MainWindowPicture, MenuBarSidebarAndEmptyTaskSide)
{
    KitTest::DesktopAppearance appearance(GetParam());
    auto delegate = AppShellTest::launchedAppDelegate();
    MainWindowController* controller = delegate->mainWindowController();
    ASSERT_TRUE(controller && controller->splitViewController());
    Kit::Window* window = controller->window();
    window->layoutIfNeeded();
    KitTest::settle();

    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("main-window-") + KitTest::appearanceName(GetParam())));
    auto* bar = window->host()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles.join(','), QStringLiteral("File,Edit,View,Help"));

    SidebarSplitViewController* split = controller->splitViewController();
    double sidebarWidth = split->splitView()->arrangedSubviews()[0]->frame().width();
    EXPECT_GE(sidebarWidth, 200);
    EXPECT_LE(sidebarWidth, 300);
    double scale = image.devicePixelRatio();
    int dividerX = int((sidebarWidth + split->splitView()->dividerThickness() / 2) * scale);
    int y = image.height() / 2;
    EXPECT_TRUE(KitTest::pixelIs(image, dividerX, y, QColor(0, 0, 0))) << KitTest::describePixel(image, dividerX, y);
    controller->close();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, MainWindowPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
