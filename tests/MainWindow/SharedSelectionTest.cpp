// The tabs' shared selection in the launched program: a link chosen in the
// graph is the link selected in the list's lanes when the list tab shows,
// with no row selected there.
#include "Components/GraphView/GraphViewController.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/ConsentDialogWindowController.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppShellSupport.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/LaunchedApp.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class SharedSelection : public AppShellTest::FreshUserFixture {};

} // namespace

// Follows a link chosen in the graph tab through to the list tab of the launched program. The test
// selects a list in the sidebar, picks the link through the graph controller, switches tabs and
// reads the selection back from the lanes.
TEST_F(SharedSelection, ALinkChosenInTheGraphIsTheListsSelectedLink)
{
    // Must be set before the launch, so that the program starts with the consent dialog already
    // marked as presented.
    Platform::UserDefaults::standard().setBool(ConsentDialogWasPresentedKey, true);
    ZFoundation::ObjPtr<AppDelegate> delegate = AppShellTest::launchedAppDelegate();
    MainWindowController* controller = delegate->mainWindowController();
    ASSERT_TRUE(controller && controller->splitViewController());
    DatabaseWrapper* model = delegate->dataProvider();
    ListWrapper* list = model->createNewList();
    list->setTitle(u"Garden");
    TaskWrapper* dig = model->createNewTaskInList(list);
    dig->setTitle(u"Dig the bed");
    TaskWrapper* sow = model->createNewTaskInList(list);
    sow->setTitle(u"Sow the seeds");
    EdgeWrapper* link = model->createNewEdge(dig, sow);
    // The list, both tasks and the link are committed before the sidebar is asked to select the
    // list, so the tabs work from saved objects.
    ASSERT_TRUE(model->commitChanges());
    SidebarSplitViewController* split = controller->splitViewController();
    Kit::Window* window = controller->window();
    QTest::qWait(100);
    auto* sidebar = dynamic_cast<SidebarControlling*>(split->sidebarViewController());
    ASSERT_TRUE(sidebar);
    sidebar->selectListItemIfPresent(list);
    QTest::qWait(600);
    KitTest::settle();

    auto* tabs = dynamic_cast<TasksTabViewController*>(split->taskListTabViewController());
    ASSERT_TRUE(tabs);
    tabs->selectTab(TasksTabViewController::graphTab);
    KitTest::settle();
    auto* graph = dynamic_cast<GraphViewController*>(tabs->tabViewController(TasksTabViewController::graphTab));
    ASSERT_TRUE(graph);
    // The controller's own selection handler is called with no sending view. The test therefore
    // covers what follows from the choice, not the hit testing of a click in the graph.
    graph->didSelectEdge(nullptr, link);

    tabs->selectTab(TasksTabViewController::listTab);
    window->layoutIfNeeded();
    KitTest::settle();
    auto* shown = dynamic_cast<TaskListViewController*>(tabs->tabViewController(TasksTabViewController::listTab));
    ASSERT_TRUE(shown);
    // A row index of -1 means that no row is selected, so the link found below can't come from a
    // selected task.
    EXPECT_EQ(shown->tableView()->selectedRow(), -1);
    TaskLinksView* lanes = shown->connectionsViewController()->connectionsView();
    ASSERT_TRUE(lanes);
    ASSERT_TRUE(lanes->selectedConnection()) << "the link is selected in the lanes";
    // The edges are compared with isEqual and not by address, so the lanes may hold another
    // wrapper for the same link.
    EXPECT_TRUE(lanes->selectedConnection()->edge()->isEqual(link));
    // The appearance object lives for one turn of the loop, so it is in force while the picture is
    // rendered and is gone before the next appearance is set. The appearance name in the file name
    // keeps the two pictures apart.
    for (Kit::Appearance appearance : {Kit::Appearance::Light, Kit::Appearance::Dark}) {
        KitTest::DesktopAppearance desktop(appearance);
        QImage image = Kit::renderView(shown->view(), 1);
        EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/list-link-from-graph-") +
                                                    KitTest::appearanceName(appearance)));
    }
    controller->close();
}
