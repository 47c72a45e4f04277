// The launched application searched as a user does: Ctrl+F, a query typed
// into the sidebar's field, the results panel under it, Down and Return
// revealing the task; a link dropped on a result; Escape and an emptied
// field closing the panel. Pictures of the open results go to
// build/pictures/search-results-light.png and -dark.png.

#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Actions/ActionSupport.h"
#include "support/ActionTestSupport.h"
#include "Platform/Kit/Alert.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Search/SFView.h"
#include "Components/Search/SearchField.h"
#include "Components/Search/SearchResultsViewController.h"
#include "Components/Search/SearchResultTextView.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Platform/Kit/Dragging.h"
#include "Components/Search/SearchResultsWindowController.h"
#include "Components/ListView/MagicTable.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/ListView/RowViews/TaskTableCellView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/Search/SearchTaskCollectionViewItem.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskLinkPasteboardWriter.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/FloatingLayer.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lets a test read back what a pasteboard writer offers, so a drop can be validated without a real
// drag. It keeps a reference only, so the writer must outlive it.
class LinkPasteboard : public Platform::PasteboardReading {
public:
    explicit LinkPasteboard(const Platform::PasteboardWriting& object) : _object(object) {}
    std::optional<std::string> dataForType(std::string_view type) const override
    {
        return _object.pasteboardPropertyListForType(type);
    }

private:
    const Platform::PasteboardWriting& _object;
};

// Tests call launch() themselves instead of having SetUp() do it, because some must put things in
// place before the application starts, such as the analytics recorder or the appearance.
class SearchWindow : public AppShellTest::FreshUserFixture {
protected:
    void launch()
    {
        delegate = AppShellTest::launchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller && controller->splitViewController());
        sidebar = dynamic_cast<SidebarViewController*>(controller->splitViewController()->sidebarViewController());
        ASSERT_TRUE(sidebar);
        model = delegate->dataProvider();
        home = model->createNewList();
        home->setTitle(u"Home");
        work = model->createNewList();
        work->setTitle(u"Work");
        // The texts are chosen for the queries. "milk egg" finds both terms in this task, "egg"
        // only through the notes, and both in the salad's title, but neither in the fence task.
        // That gives one result in each of the two lists. The letter "a" occurs in all three
        // tasks, here only in the notes.
        milk = model->createNewTaskInList(home);
        milk->setTitle(u"Buy Milk");
        milk->setNotes(u"two eggs, if they are fresh");
        salad = model->createNewTaskInList(work);
        salad->setTitle(u"Egg salad with a milk dressing");
        paint = model->createNewTaskInList(work);
        paint->setTitle(u"Paint the fence");
        ASSERT_TRUE(model->commitChanges());
        // The window is still null at this first call, which is why drain() checks it before
        // laying out.
        drain();
        window = controller->window();
        window->makeKeyAndOrderFront();
        (void)QTest::qWaitForWindowActive(window->host());
        // The result of the wait above is ignored, so a desktop that does not activate the window
        // in time does not fail the test; the application is set active here in either case.
        Kit::Application::shared()->setActive(true);
        window->layoutIfNeeded();
        field = sidebar->searchField();
        ASSERT_TRUE(field);
    }
    void TearDown() override
    {
        // The controller is null when a test ends before launch() has got that far. An open window
        // is closed before the base fixture tears down what lies under it.
        if (controller)
            controller->close();
        FreshUserFixture::TearDown();
    }
    void drain()
    {
        // Posting the notification by hand makes the interface take up model changes now, so a
        // test need not wait for the application to do so. The layout follows, so frames read
        // afterwards are current.
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
        if (window)
            window->layoutIfNeeded();
    }
    // Types into the focused field and waits past the typing delay.
    void type(const QString& text)
    {
        // The keys go straight to the line edit and add to what it already holds. The typing delay
        // is in seconds, hence the factor 1000; the further 150 ms leave room for the search to
        // start.
        QTest::keyClicks(field->textView()->lineEdit(), text);
        QTest::qWait(int(SearchField::typingDelay * 1000) + 150);
        drain();
        KitTest::settle();
    }
    SearchResultsWindowController* results() const { return controller->searchResultsWindowController(); }

    ZFoundation::ObjPtr<AppDelegate> delegate;
    MainWindowController* controller = nullptr;
    SidebarViewController* sidebar = nullptr;
    MainDataProvider* model = nullptr;
    Kit::Window* window = nullptr;
    SearchField* field = nullptr;
    ListWrapper* home = nullptr;
    ListWrapper* work = nullptr;
    TaskWrapper* milk = nullptr;
    TaskWrapper* salad = nullptr;
    TaskWrapper* paint = nullptr;
};

// Adds only the parameter, so the picture test runs with the same launch() and the same tasks,
// once for each appearance.
class SearchWindowPicture : public SearchWindow, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_F(SearchWindow, FindTypeDownAndReturnRevealTheTaskAndTheResultsStay)
{
    // Created before launch(), so that it is there for the screens reported from the start.
    ActionTest::RecordingAnalytics analytics;
    launch();
    // Work shows, so Home's task must bring its list into the sidebar.
    ASSERT_TRUE(sidebar->selectItem(work));
    drain();
    KitTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(field->isEditing()) << "Ctrl+F puts the focus into the search field";
    type("milk egg");

    ASSERT_TRUE(results()->isVisible());
    SearchResultsViewController* content = results()->contentViewController();
    MouseTrackingCollectionView* list = content->collectionView();
    ASSERT_EQ(list->numberOfSections(), 2) << "one section per list";
    // Only the sum is checked, since one section per list with two results already means one in
    // each.
    EXPECT_EQ(list->numberOfItemsInSection(0) + list->numberOfItemsInSection(1), 2);
    EXPECT_FALSE(content->isPlaceholderShown());
    // 4 points under the field, left edges aligned.
    Kit::Rect fieldInWindow = field->convertRectToView(field->bounds(), nullptr);
    // Both rectangles are in window coordinates, where y grows upwards: the panel's maxY is its
    // top edge and the field's minY is its lower edge.
    Kit::Rect panel = results()->layer()->frame();
    EXPECT_DOUBLE_EQ(panel.minX(), fieldInWindow.minX());
    EXPECT_DOUBLE_EQ(panel.maxY(), fieldInWindow.minY() - 4);

    // Down hovers the first result; Return reveals it in the sidebar.
    KitTest::keyClick(window, Qt::Key_Down);
    // Down moves the hover mark, the same one the mouse sets, and not the selection. The selection
    // is checked only after Return.
    ASSERT_TRUE(list->mouseOverItemIndexPath());
    Kit::IndexPath first = *list->mouseOverItemIndexPath();
    EXPECT_EQ(first, (Kit::IndexPath{0, 0}));
    // Held by an owning pointer, so the task stays valid for the comparison whatever the results
    // do.
    ZFoundation::ObjPtr<TaskWrapper> picked(content->taskAt(first));
    ASSERT_EQ(picked.get(), milk);
    KitTest::keyClick(window, Qt::Key_Return);
    drain();
    // Work was selected before the search, so a selected Home can come only from revealing the
    // milk task.
    ASSERT_TRUE(sidebar->selectedNode());
    EXPECT_EQ(sidebar->selectedNode()->title(), u"Home");
    EXPECT_TRUE(list->selectionIndexPaths().count(first)) << "the picked result stays selected";
    EXPECT_TRUE(results()->isVisible()) << "the results stay open";
    EXPECT_TRUE(field->isEditing()) << "the focus stays in the field";

    // Escape empties the field and closes the results.
    KitTest::keyClick(window, Qt::Key_Escape);
    drain();
    EXPECT_TRUE(field->stringValue().empty());
    EXPECT_FALSE(results()->isVisible());
    // The results were one screen, from their showing to their closing.
    std::vector<std::string> search;
    // Other screens are reported too and are filtered out. The leading "-" marks a screen that
    // closes, so exactly one pair shows that picking a result neither ended the screen nor began
    // it anew.
    for (const std::string& screen : analytics.screens)
        if (screen.find("Search Results") != std::string::npos)
            search.push_back(screen);
    EXPECT_EQ(search, (std::vector<std::string>{"Search Results", "-Search Results"}));
}

TEST_F(SearchWindow, ResultsStepAsideForASheetAndFollowTheFieldWhenTheWindowResizes)
{
    launch();
    ActionTest::ScriptedAlertPresenter alerts;
    // A sheet while no results show changes nothing.
    auto before = ZFoundation::adopt(new Kit::Alert());
    before->beginSheetModalForWindow(window, [](long) {});
    before->finishSheet(Kit::AlertFirstButtonReturn);
    EXPECT_FALSE(results()->isVisible());

    controller->performFindPanelAction();
    type("milk");
    ASSERT_TRUE(results()->isVisible());
    auto sheet = ZFoundation::adopt(new Kit::Alert());
    sheet->beginSheetModalForWindow(window, [](long) {});
    // The pause is in force at once, but the panel is hidden only when its fade has run, so
    // visibility is checked after the wait. On the way back it is the reverse: the panel is
    // visible at once and reaches full opacity later.
    EXPECT_TRUE(results()->isPaused());
    QTest::qWait(250);
    EXPECT_FALSE(results()->isVisible()) << "faded out and hidden during the sheet";
    sheet->finishSheet(Kit::AlertFirstButtonReturn);
    EXPECT_TRUE(results()->isVisible());
    QTest::qWait(250);
    EXPECT_DOUBLE_EQ(results()->contentViewController()->view()->alphaValue(), 1);

    Kit::Rect frame = window->frame();
    // The origin stays, so the window grows to the right and upwards. The expected place is taken
    // from the field after the new layout, so the check holds wherever the resize puts the field.
    window->setFrame({frame.origin, {frame.width() + 120, frame.height() + 90}});
    window->layoutIfNeeded();
    Kit::Rect fieldInWindow = field->convertRectToView(field->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(results()->layer()->frame().maxY(), fieldInWindow.minY() - 4);
    EXPECT_DOUBLE_EQ(results()->layer()->frame().minX(), fieldInWindow.minX());
}

TEST_F(SearchWindow, NothingFoundShowsThePlaceholderAndAnEmptiedFieldCloses)
{
    launch();
    controller->performFindPanelAction();
    type("zebra");
    ASSERT_TRUE(results()->isVisible());
    SearchResultsViewController* content = results()->contentViewController();
    EXPECT_TRUE(content->isPlaceholderShown());
    // With no rows to measure, the panel has a height of 180 for the placeholder.
    EXPECT_DOUBLE_EQ(results()->layer()->frame().height(), 180);
    // One Backspace for each of the five letters of "zebra". type() cannot be used to empty the
    // field, as it only adds text, so the wait for the typing delay is repeated below; its 650 ms
    // must stay longer than SearchField::typingDelay.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field->textView()->lineEdit(), Qt::Key_Backspace);
    QTest::qWait(650);
    drain();
    EXPECT_FALSE(results()->isVisible()) << "an empty query closes the panel";
}

TEST_F(SearchWindow, AccentedTextIsFoundAndMarkedAsTheModelSearches)
{
    launch();
    // Added after launch(), so it has to be committed and drained before the query is typed.
    TaskWrapper* cafe = model->createNewTaskInList(home);
    cafe->setTitle(u"Café au lait");
    ASSERT_TRUE(model->commitChanges());
    drain();
    controller->performFindPanelAction();
    // Differs from the title in both case and accent, so the search and the marking must each
    // ignore both.
    type("CAFE");
    SearchResultsViewController* content = results()->contentViewController();
    ASSERT_EQ(content->collectionView()->numberOfSections(), 1);
    ASSERT_EQ(content->collectionView()->numberOfItemsInSection(0), 1);
    EXPECT_EQ(content->taskAt({0, 0}).get(), cafe);
    auto* item = dynamic_cast<SearchTaskCollectionViewItem*>(content->collectionView()->itemAtIndexPath({0, 0}));
    ASSERT_TRUE(item);
    const Kit::AttributedString& title = item->titleLabel()->text();
    // "Café" fills indexes 0 to 3, with the accented letter at 3; index 4 is the space after it
    // and must be free of the mark.
    EXPECT_TRUE(title.attributesAt(0).background && title.attributesAt(3).background) << "the whole word is marked";
    EXPECT_FALSE(title.attributesAt(4).background);
}

TEST_F(SearchWindow, ALinkDroppedOnAResultMakesTheDraggedTaskEnableIt)
{
    launch();
    controller->performFindPanelAction();
    type("fence");
    SearchResultsViewController* content = results()->contentViewController();
    ASSERT_EQ(content->collectionView()->numberOfSections(), 1);
    // Only the fence task contains "fence", so {0, 0} is certain to be the drop target in the
    // checks below.
    ASSERT_EQ(content->taskAt({0, 0}).get(), paint);

    TaskLinkPasteboardWriter fromSalad(salad);
    LinkPasteboard pasteboard(fromSalad);
    // Three sources over the same target: the salad task shares the list Work with it and is
    // taken; the target itself is refused, and so is the milk task, which is in Home.
    EXPECT_EQ(content->validateDrop(pasteboard, {0, 0}), Kit::DragOperation::Private);
    TaskLinkPasteboardWriter itself(paint);
    EXPECT_EQ(content->validateDrop(LinkPasteboard(itself), {0, 0}), Kit::DragOperation::None);
    TaskLinkPasteboardWriter otherList(milk);
    EXPECT_EQ(content->validateDrop(LinkPasteboard(otherList), {0, 0}), Kit::DragOperation::None);

    // The link runs from the dragged task to the one under it, so the salad task now enables the
    // fence task. Asking again with the same pasteboard is then refused, because the link exists.
    EXPECT_TRUE(content->acceptDrop(pasteboard, {0, 0}));
    drain();
    EXPECT_EQ(ActionSupport::enabledTasks(salad), std::vector<TaskWrapper*>{paint});
    EXPECT_EQ(content->validateDrop(pasteboard, {0, 0}), Kit::DragOperation::None) << "already linked";
}

TEST_P(SearchWindowPicture, ResultsOpenUnderTheField)
{
    // Set before launch(), so that the window is already built in the appearance being pictured.
    KitTest::DesktopAppearance appearance(GetParam());
    launch();
    controller->performFindPanelAction();
    type("milk egg");
    ASSERT_TRUE(results()->isVisible());
    // Hovers the first result, so the picture shows a highlighted row as well; the wait below
    // gives the panel time to come to rest before the grab.
    KitTest::keyClick(window, Qt::Key_Down);
    QTest::qWait(400);
    window->layoutIfNeeded();
    KitTest::settle();
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/search-results-") +
                                                KitTest::appearanceName(GetParam())));
    // The panel is opaque: its background differs from the sidebar's dark.
    Kit::Rect panel = results()->layer()->frame();
    // The grabbed image is in device pixels while the point is in logical ones. At a ratio of 2, a
    // point at (100, 50) is read at pixel (200, 100).
    double scale = image.devicePixelRatio();
    // A spot 6 points in from the right and lower edges, inside the panel. Its colour may differ
    // from the named background by up to 16; the colour read is printed on failure.
    QPoint inPanel = KitTest::qtPoint(window, {panel.maxX() - 6, panel.minY() + 6});
    QColor fill = image.pixelColor(int(inPanel.x() * scale), int(inPanel.y() * scale));
    QColor expected = Kit::Color::named("window-background")->qColor();
    EXPECT_TRUE(KitTest::pixelIs(image, int(inPanel.x() * scale), int(inPanel.y() * scale), expected, 16))
        << fill.name().toStdString();
}

TEST_F(SearchWindow, ALinkDraggedFromAResultsKnobOntoAnotherResultLinksThem)
{
    launch();
    controller->performFindPanelAction();
    // This query finds all three tasks, so both ends of the link are in the results at once.
    type("a");
    SearchResultsViewController* content = results()->contentViewController();
    SearchResultsCollectionView* list = content->collectionView();
    // The two rows are looked up by their tasks, so the test does not rely on the order of lists
    // or of rows within a list.
    std::optional<Kit::IndexPath> from, onto;
    for (int s = 0; s < list->numberOfSections(); ++s)
        for (int i = 0; i < list->numberOfItemsInSection(s); ++i) {
            TaskWrapper* task = content->taskAt({s, i}).get();
            if (task == paint)
                from = Kit::IndexPath{s, i};
            if (task == salad)
                onto = Kit::IndexPath{s, i};
        }
    ASSERT_TRUE(from && onto);
    auto* source = dynamic_cast<SearchTaskCollectionViewItem*>(list->itemAtIndexPath(*from));
    ASSERT_TRUE(source);
    // Worked out in window coordinates before the drag begins, because the driver below needs it
    // while the drag is running.
    Kit::Rect target = list->convertRectToView(list->frameForItemAtIndexPath(*onto), nullptr);

    bool dropped = false;
    // The driver takes the place of the desktop's own drag loop. It sends the window an enter and
    // a drop over the target, carrying the mime data of the real drag, and returns the operation
    // the session is to report.
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        QPoint over = KitTest::qtPoint(window, {target.midX(), target.midY()});
        QDragEnterEvent enter(over, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &enter);
        QDropEvent drop(over, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &drop);
        dropped = drop.isAccepted();
        return dropped ? Kit::DragOperation::Private : Kit::DragOperation::None;
    });
    LinkerOutletView* knob = source->linkerOutlet();
    Kit::Point knobCentre = knob->convertPointToView({knob->bounds().midX(), knob->bounds().midY()}, nullptr);
    // The knob is given the drag event directly, at its own centre in window coordinates, so no
    // press has to come first.
    knob->mouseDragged(Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, knobCentre, 0, 0, window, 1, 1));
    EXPECT_EQ(LinkingDragController::shared().sourceTaskID(), paint->objectID());
    QTest::qWait(100);
    // The driver refers to local variables of this test, so it is removed before they go out of
    // scope.
    Kit::DraggingSession::setDriverForTesting(nullptr);
    drain();
    EXPECT_TRUE(dropped);
    EXPECT_EQ(ActionSupport::enabledTasks(paint), std::vector<TaskWrapper*>{salad}) << "the dragged task enables the target";

    // A knob outside the results starts nothing here.
    auto stray = ZFoundation::adopt(new LinkerOutletView({0, 0, 16, 16}));
    stray->setTaskID(milk->objectID());
    content->linkOutletWantsToInitiateLinking(stray.get());
    // The stray knob carries the milk task's ID. The source is still the fence task from the drag
    // before, so the call did not begin a link for it.
    EXPECT_EQ(LinkingDragController::shared().sourceTaskID(), paint->objectID());
}

// A row of the list dragged by its knob carries a link; dragged by its body it
// carries the task, as for a list or tag in the sidebar, which the results
// refuse: no drop mark on the result, no link, the task stays in its list.
TEST_F(SearchWindow, ARowDraggedOntoAResultLinksFromItsKnobOnly)
{
    launch();
    ASSERT_TRUE(sidebar->selectItem(work));
    controller->switchToTab(1);
    drain();
    auto* tabs = dynamic_cast<TasksTabViewController*>(controller->splitViewController()->taskListTabViewController());
    ASSERT_TRUE(tabs);
    auto* listTab = dynamic_cast<TaskListViewController*>(tabs->tabViewController(1));
    ASSERT_TRUE(listTab);
    MagicTable* table = listTab->tableView();
    KitTest::settle();
    window->layoutIfNeeded();
    table->tile();
    // Looks the cell up by its title each time it is called, since an update of the interface may
    // give the row another cell. It returns null when no row matches.
    auto saladCell = [&]() -> TaskTableCellView* {
        for (int row = 0; row < table->numberOfRows(); ++row)
            if (auto* cell = dynamic_cast<TaskTableCellView*>(table->viewAtColumn(0, row, true)))
                if (cell->titleLabel()->attributedString().string() == salad->title())
                    return cell;
        return nullptr;
    };
    ASSERT_TRUE(saladCell()) << "the list tab shows Work";

    controller->performFindPanelAction();
    type("fence");
    SearchResultsViewController* content = results()->contentViewController();
    SearchResultsCollectionView* found = content->collectionView();
    ASSERT_EQ(content->taskAt({0, 0}).get(), paint);

    // The order matters: the refused drag comes first and leaves the model as it was. The knob's
    // drag creates the link, after which a further link drop on this result would be refused as
    // already there.
    const struct {
        const char* grab;
        bool fromKnob;
        bool links;
    } cases[] = {
        {"the row's body", false, false},
        {"the row's knob", true, true},
    };
    // Mouse events go to the native window here, so press, move and release take the same way
    // through the table as a user's do.
    QWindow* host = KitTest::qtWindow(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grab);
        ASSERT_TRUE(results()->isVisible());
        TaskTableCellView* cell = saladCell();
        ASSERT_TRUE(cell);
        Kit::Rect onto = found->convertRectToView(found->frameForItemAtIndexPath({0, 0}), nullptr);
        // Declared inside the loop, so each case starts with fresh counts and flags.
        struct {
            int drags = 0;
            bool carriesTask = false;
            bool marked = false;
            bool dropped = false;
        } seen;
        Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
            ++seen.drags;
            seen.carriesTask = drag->mimeData()->hasFormat("application/x-com.zirt.TaskUID");
            QPoint over = KitTest::qtPoint(window, {onto.midX(), onto.midY()});
            // Every action offered, so that only the results' own answer refuses.
            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
            QDragEnterEvent enter(over, offered, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &enter);
            QDragMoveEvent move(over, offered, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &move);
            // Read between the move and the drop, while the drag is still over the result; once
            // the drop is over the mark has to be gone, which is checked below.
            seen.marked = found->dropTarget().has_value();
            QDropEvent drop(over, offered, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &drop);
            // An accepted event alone is not enough: the drop counts only if it also names an
            // action.
            seen.dropped = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
            return seen.dropped ? Kit::DragOperation::Private : Kit::DragOperation::None;
        });
        // The knob is grabbed at its centre. The body is grabbed in the middle of the cell, which
        // must lie off the knob for the two cases to differ.
        QPoint start = c.fromKnob ? KitTest::qtCenter(cell->outlet())
                                  : KitTest::qtPoint(cell, {cell->bounds().midX(), cell->bounds().midY()});
        QTest::mousePress(host, Qt::LeftButton, {}, start);
        // A short step and then a longer one, to (14, 9) from the press, so that the movement is
        // large enough to be taken for a drag and not for a click.
        QTest::mouseMove(host, start + QPoint(2, 1));
        QTest::qWait(20);
        QTest::mouseMove(host, start + QPoint(14, 9));
        QTest::qWait(50);
        QTest::mouseRelease(host, Qt::LeftButton, {}, start + QPoint(14, 9));
        Kit::DraggingSession::setDriverForTesting(nullptr);
        drain();
        KitTest::settle();

        EXPECT_EQ(seen.drags, 1) << "the press and moves start one drag";
        // The task format tells the two drags apart: the body's drag has it and the knob's has
        // not. This confirms that each grab began the kind of drag it was meant to.
        EXPECT_EQ(seen.carriesTask, !c.fromKnob);
        EXPECT_EQ(seen.marked, c.links) << "the result shows a drop mark only for what it takes";
        EXPECT_EQ(seen.dropped, c.links);
        EXPECT_FALSE(found->dropTarget()) << "no drop mark is left behind";
        // After the body's drag the salad task enables nothing; after the knob's it enables the
        // fence task.
        EXPECT_EQ(ActionSupport::enabledTasks(salad), c.links ? std::vector<TaskWrapper*>{paint} : std::vector<TaskWrapper*>{});
        EXPECT_EQ(salad->list(), work) << "the task stays in its list";
    }
}

// Runs the picture test for the light and the dark appearance, with the appearance in the name of
// each run.
INSTANTIATE_TEST_SUITE_P(LightAndDark, SearchWindowPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
