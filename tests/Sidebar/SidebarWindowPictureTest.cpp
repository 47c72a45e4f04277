// The main window with the real sidebar over lists, tasks and tags, one
// list selected in the focused sidebar, into
// build/pictures/sidebar-window-light.png and -dark.png; checks the panel
// and the selection fill where the item stands.

#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

class SidebarWindowPicture : public AppShellTest::FreshUserFixture,
                             public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(SidebarWindowPicture, ListsCountsTagsAndASelectedList)
{
    KitTest::DesktopAppearance appearance(GetParam());
    auto delegate = AppShellTest::launchedAppDelegate();
    MainWindowController* controller = delegate->mainWindowController();
    ASSERT_TRUE(controller && controller->splitViewController());
    auto* sidebar = dynamic_cast<SidebarViewController*>(controller->splitViewController()->sidebarViewController());
    ASSERT_TRUE(sidebar);

    MainDataProvider* model = delegate->dataProvider();
    ListWrapper* home = model->createNewList();
    home->setTitle(u"Home");
    ListWrapper* work = model->createNewList();
    work->setTitle(u"Work");
    TagWrapper* errands = model->createNewTag();
    errands->setTitle(u"Errands");
    errands->setColor(2);
    TagWrapper* garden = model->createNewTag();
    garden->setTitle(u"Garden");
    garden->setColor(4);
    for (int i = 0; i < 3; ++i)
        model->createNewTaskInList(home)->addTag(garden);
    for (int i = 0; i < 12; ++i)
        model->createNewTaskInList(work);
    model->createNewTaskInList(work)->addTag(errands);
    ASSERT_TRUE(model->commitChanges());
    Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                       Kit::Application::shared());
    ASSERT_TRUE(sidebar->selectItem(work));

    Kit::Window* window = controller->window();
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowActive(window->host());
    Kit::Application::shared()->setActive(true);
    window->makeFirstResponder(sidebar->collectionView());
    // The new tags section slides in over 0.25 s.
    QTest::qWait(400);
    window->layoutIfNeeded();
    KitTest::settle();
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/sidebar-window-") +
                                                KitTest::appearanceName(GetParam())));

    // Items that were sliding down when the sidebar took its width end in
    // their places at that width, their counts inside the panel.
    Kit::CollectionView* items = sidebar->collectionView();
    for (Kit::CollectionViewItem* item : items->visibleItems())
        EXPECT_EQ(item->view()->frame(), items->frameForItemAtIndexPath(item->indexPath()))
            << "section " << item->indexPath().section << ", item " << item->indexPath().item;

    EXPECT_EQ(sidebar->sections().size(), 4u);
    Kit::CollectionViewItem* selected = sidebar->collectionView()->itemAtIndexPath({0, 2});
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isSelected());
    double scale = image.devicePixelRatio();
    // Just inside the selected row, left of its icon: the focused selection colour.
    Kit::Point inRow = selected->view()->convertPointToView({3, selected->view()->bounds().midY()}, nullptr);
    QPoint row = KitTest::qtPoint(window, inRow);
    QColor expected = SidebarConstants::selectionColor().qColor();
    EXPECT_TRUE(KitTest::pixelIs(image, int(row.x() * scale), int(row.y() * scale), expected, 12))
        << KitTest::describePixel(image, int(row.x() * scale), int(row.y() * scale));
    // The panel is dark in either appearance.
    QColor panel = image.pixelColor(int(5 * scale), image.height() - int(5 * scale));
    EXPECT_LT(panel.lightness(), 80) << panel.name().toStdString();
    controller->close();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, SidebarWindowPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
