/*
 * Drives the launched application's main window and compares what it draws and lays out with fixed
 * expectations, once per appearance. A fixture launches the app and keeps shortcuts to the window,
 * the split controller and the toolbar; each test then commits model objects, selects one and
 * reads the toolbar's state and rendered pixels. Selection goes either through the real sidebar or
 * straight to the split controller's selection callback. The launch has to come first, because the
 * shortcuts are null until then, and the appearance is set before the launch. Each test closes the
 * window as its last step.
 */
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Components/MainWindow/ConsentDialogWindowController.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/MainWindow/ToolbarViewController.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <QMenuBar>

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// The parameter is the appearance a run is drawn in. Launching is left to the test body rather
// than SetUp, so that a test can set the appearance first.
class MainWindowPicture : public AppShellTest::FreshUserFixture, public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    void launch()
    {
        // The consent dialog is a window of its own; these pictures are of the main window.
        Platform::UserDefaults::standard().setBool(ConsentDialogWasPresentedKey, true);
        // The flag above must be stored before this call, since the launch happens inside it.
        delegate = AppShellTest::launchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller && controller->splitViewController());
        split = controller->splitViewController();
        toolbar = split->toolbarViewController();
        window = controller->window();
    }
    // As the sidebar does when the user selects the node.
    void show(SidebarStructureNode* node)
    {
        // Calls the selection callback directly, so the node may be one the test built itself and
        // the sidebar has never listed.
        split->sidebarViewControllerDidSelect(*split->sidebarViewController(), node);
        window->layoutIfNeeded();
        KitTest::settle();
    }
    // The list selected in the sidebar, once the sidebar has shown it and its animations have ended.
    void showInSidebar(ListWrapper* list)
    {
        // The fixed waits let the event loop run: 100 ms before the list is looked up in the
        // sidebar, then 600 ms for the selection to finish animating. Measuring sooner could catch
        // frames in mid-movement.
        QTest::qWait(100);
        auto* sidebar = dynamic_cast<SidebarControlling*>(split->sidebarViewController());
        ASSERT_TRUE(sidebar);
        sidebar->selectListItemIfPresent(list);
        QTest::qWait(600);
        window->layoutIfNeeded();
        KitTest::settle();
    }
    // Grabs only the title band. The band's own origin is mapped into the host widget's
    // coordinates, because the grab rectangle is read there; fractions of a point in the size are
    // cut off.
    QImage bandPicture() const
    {
        Kit::View* band = toolbar->backgroundView();
        Kit::Rect b = band->bounds();
        QPoint topLeft = KitTest::qtPoint(band, {b.minX(), b.minY()});
        return window->host()->grab(QRect(topLeft, QSize(int(b.width()), int(b.height())))).toImage();
    }

    // The one owning pointer here. The raw pointers below are reached through it and are filled in
    // by launch().
    ObjPtr<AppDelegate> delegate;
    MainWindowController* controller = nullptr;
    SidebarSplitViewController* split = nullptr;
    ToolbarViewController* toolbar = nullptr;
    Kit::Window* window = nullptr;
};

} // namespace

// The window as a user meets it on a second launch, with a list selected:
// the menu bar, the sidebar's place, the title band over the tabs.
TEST_P(MainWindowPicture, MenuBarSidebarTitleBandAndTabs)
{
    // Declared before launch() and held to the end of the test, so that everything is built and
    // drawn under the same appearance.
    KitTest::DesktopAppearance appearance(GetParam());
    launch();
    DatabaseWrapper* model = controller->database();
    ListWrapper* list = model->createNewList();
    list->setTitle(u"Errands");
    ASSERT_TRUE(model->commitChanges());
    showInSidebar(list);
    // Confirms that the selection travelled from the sidebar to the toolbar; without it the later
    // checks would measure some other title.
    ASSERT_TRUE(dynamic_cast<ListContainerNode*>(toolbar->source()));

    std::string look = KitTest::appearanceName(GetParam());
    // Taken while the graph tab is showing and kept, because the divider pixel and the device
    // pixel ratio are read from it further down.
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, "pictures/main-window-graph-" + look));
    auto* tabs = dynamic_cast<TasksTabViewController*>(split->taskListTabViewController());
    ASSERT_TRUE(tabs);
    tabs->selectTab(TasksTabViewController::listTab);
    KitTest::settle();
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(), "pictures/main-window-list-" + look));
    // Goes back to the graph tab, the one `image` was taken with, before anything is measured.
    tabs->selectTab(TasksTabViewController::graphTab);

    auto* bar = window->host()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QStringList titles;
    // The titles are joined in order, so a missing, extra or misplaced menu fails the comparison.
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles.join(','), QStringLiteral("File,Edit,Task,View,Window,Help"));

    // The first arranged subview is the sidebar's pane.
    double sidebarWidth = split->splitView()->arrangedSubviews()[0]->frame().width();
    EXPECT_GE(sidebarWidth, 200);
    EXPECT_LE(sidebarWidth, 300);
    double scale = image.devicePixelRatio();
    // Frames are in points and the image is in device pixels, hence the scale. With a sidebar 250
    // wide, a divider 1 thick and a scale of 2, this gives (250 + 0.5) * 2 = 501, the middle of
    // the divider.
    int dividerX = int((sidebarWidth + split->splitView()->dividerThickness() / 2) * scale);
    int y = image.height() / 2;
    // The divider is expected to be black in both appearances.
    EXPECT_TRUE(KitTest::pixelIs(image, dividerX, y, QColor(0, 0, 0))) << KitTest::describePixel(image, dividerX, y);

    // The band: the title, then the view switch 10 points on, then the completion switch 10 points on.
    EXPECT_EQ(toolbar->labelTitle()->title(), u"Errands");
    Kit::Rect title = toolbar->labelTitle()->frame();
    Kit::Rect viewSwitch = toolbar->viewSwitch()->frame();
    Kit::Rect completion = toolbar->completionControlContainerView()->frame();
    // The frames compared here share one coordinate system only if the switch sits directly in the
    // band; the fill sample below relies on this too.
    EXPECT_EQ(toolbar->viewSwitch()->superview(), toolbar->backgroundView());
    EXPECT_DOUBLE_EQ(viewSwitch.minX() - title.maxX(), 10);
    // A minimum, unlike the exact gap before it: the completion container may stand further off.
    EXPECT_GE(completion.minX() - viewSwitch.maxX(), 10);
    EXPECT_FALSE(toolbar->completionControl()->isHidden());
    EXPECT_LE(toolbar->buttonAdd()->frame().maxX(), toolbar->backgroundView()->bounds().maxX());
    // The band's fill, left of the switches.
    QImage band = bandPicture();
    QColor fill = toolbar->backgroundView()->fillColor().qColor();
    // Four points left of the switch lies inside the 10-point gap after the title, so the sample
    // meets neither text nor control. The scale comes from the whole-window picture, which is
    // grabbed from the same host.
    int bx = int((viewSwitch.minX() - 4) * scale), by = int(4 * scale);
    EXPECT_TRUE(KitTest::pixelIs(band, bx, by, fill)) << KitTest::describePixel(band, bx, by);
    controller->close();
}

// The title band for a list, a tag (its colour button) and a smart view
// (read-only title, no colour), each saved for people to look at.
TEST_P(MainWindowPicture, TitleBandForAListATagAndASmartView)
{
    KitTest::DesktopAppearance appearance(GetParam());
    launch();
    DatabaseWrapper* model = controller->database();
    ListWrapper* list = model->createNewList();
    list->setTitle(u"Groceries for the weekend");
    TagWrapper* tag = model->createNewTag();
    tag->setTitle(u"Urgent");
    tag->setColor(2);
    ASSERT_TRUE(model->commitChanges());
    std::string look = KitTest::appearanceName(GetParam());

    // The nodes are built by the test and handed over as raw pointers. They stay in scope until
    // after the window is closed, so the controllers never outlive what they were shown.
    auto listNode = adopt(new ListContainerNode(list));
    show(listNode.get());
    EXPECT_TRUE(toolbar->labelTitle()->isEditable());
    EXPECT_EQ(toolbar->currentAccessoryView(), toolbar->iconView());
    ASSERT_TRUE(KitTest::savePicture(bandPicture(), "pictures/title-band-list-" + look));

    auto tagNode = adopt(new TagContainerNode(tag));
    show(tagNode.get());
    EXPECT_EQ(toolbar->currentAccessoryView(), toolbar->colorButton());
    // The index given to setColor above has to reach the button unchanged.
    EXPECT_EQ(toolbar->colorButton()->colorIndex, 2u);
    ASSERT_TRUE(KitTest::savePicture(bandPicture(), "pictures/title-band-tag-" + look));

    // A smart view is backed by the model's containers instead of a list or tag, which is why its
    // title cannot be edited and the accessory goes back from the colour button to the icon.
    auto today = adopt(new ContainerNode(u"Today", u"Today", u"Today", nullptr, nullptr, model->containerDueToday(),
                                         model->graphContainerDueToday()));
    show(today.get());
    EXPECT_FALSE(toolbar->labelTitle()->isEditable());
    EXPECT_EQ(toolbar->labelTitle()->title(), u"Today");
    EXPECT_EQ(toolbar->currentAccessoryView(), toolbar->iconView());
    ASSERT_TRUE(KitTest::savePicture(bandPicture(), "pictures/title-band-smart-view-" + look));
    controller->close();
}

// Runs each of the picture tests once per appearance; the appearance's name also ends the saved
// pictures' names, so the runs do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(LightAndDark, MainWindowPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
