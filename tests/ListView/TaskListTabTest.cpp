// The list tab over a real model in a shown window: its rows and headers,
// one table update per commit that redoes only the rows it changed, an
// overdue mark reaching the rows in sight, the selection after a deletion
// made with a click and Backspace, the placeholder of an empty list, the
// selection in step with the other tab without echo, and the row heights
// per width.
#include "Actions/ActionQueue.h"
#include "Components/ListView/RowViews/ListTableRowView.h"
#include "Components/ListView/RowViews/SectionHeaderTableCellView.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/ListTabSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
// Drives the list tab with model changes, clicks and keys, and compares what the table, the
// controller and the recording synchronizer then report. A test commits its first objects before
// it shows a node. Later changes reach the table only after a commit and an interface update:
// commit() covers both, while commitChanges() leaves the second step to update(). In a list that
// has tasks the top row takes row 0, so the task at index i sits in row i + 1. Where scrolling,
// resizing or the editor needs time, the main run loop runs before the result is read.
class ListTab : public ListTabTest::ListTabFixture {};
} // namespace

TEST_F(ListTab, AListShowsATopRowThenItsTasksAndATagOneHeaderPerList)
{
    TaskWrapper* a = task(home, "Alpha");
    task(home, "Beta");
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    ASSERT_EQ(table()->numberOfRows(), 3);
    EXPECT_EQ(table()->rectOfRow(0).height(), TaskListViewConstants::singleSectionHeaderHeight);
    EXPECT_FALSE(controller->isGroupRow(*table(), 0));
    EXPECT_FALSE(controller->shouldSelectRow(*table(), 0));
    EXPECT_EQ(titleAt(1), u"Alpha");
    // One line of title and 15 points above and below it.
    EXPECT_EQ(table()->rectOfRow(1).height(), TaskListViewController::fittingHeight(a, 900));
    EXPECT_LE(table()->rectOfRow(1).height(), 48);
    EXPECT_FALSE(controller->isPlaceholderShown());
    EXPECT_EQ(table()->accessibilityLabel(), u"Task List");

    // A tag's tasks from two lists: a floating header before each list's.
    ListWrapper* work = list("Work");
    TaskWrapper* w = task(work, "Write the report");
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Soon");
    a->addTag(tag);
    w->addTag(tag);
    ASSERT_TRUE(facade->commitChanges());
    controller->setSource(nullptr);
    node->container()->unlockUI();
    show(ZFoundation::adopt(new TagContainerNode(tag)).get());
    // Two headers and one task under each: Alpha in row 1 and the report in row 3. Beta has no tag
    // and is left out.
    ASSERT_EQ(table()->numberOfRows(), 4);
    for (int header : {0, 2}) {
        EXPECT_TRUE(controller->isGroupRow(*table(), header));
        EXPECT_FALSE(controller->shouldSelectRow(*table(), header));
        EXPECT_EQ(table()->rectOfRow(header).height(), 60);
    }
    // A header is a group row and belongs to no column, so its cell is asked for with column -1.
    // The last argument has the cell made if the table holds none yet.
    auto* headerCell = dynamic_cast<SectionHeaderTableCellView*>(table()->viewAtColumn(-1, 2, true));
    ASSERT_NE(headerCell, nullptr);
    EXPECT_EQ(headerCell->textField()->text(), u"Work");
    EXPECT_EQ(headerCell->secondaryField()->text(), SectionHeaderTableCellView::countText(1));
    auto* rowView = dynamic_cast<ListTableRowView*>(table()->rowViewAtRow(1, true));
    ASSERT_NE(rowView, nullptr);
    // Row 1 ends the first list's section, but the second header and its task still follow, so the
    // two flags have to differ here.
    EXPECT_TRUE(rowView->isLastRowInSection());
    EXPECT_FALSE(rowView->isLastRowInTable());
}

TEST_F(ListTab, AClickAndBackspaceDeleteAndTheSelectionMovesByTheRules)
{
    // Held: a deleted task's wrapper would go with its row.
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> tasks;
    for (const char* title : {"One", "Two", "Three", "Four"})
        tasks.emplace_back(task(home, title));
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());

    clickRow(2);
    EXPECT_EQ(controller->selectedTask(), tasks[1].get());
    ASSERT_EQ(synchronizer.selections.size(), 1u);
    // Backspace alone deletes nothing: it opens a sheet, and the first button confirms. The table
    // drops the row only with the update, so the selection may be read after that and not before.
    auto deleteSelected = [&] {
        KitTest::keyClick(window.get(), Qt::Key_Backspace);
        ASSERT_EQ(alerts.openSheets(), 1u);
        alerts.answer(Kit::AlertFirstButtonReturn);
        update();
    };
    deleteSelected();
    EXPECT_TRUE(tasks[1]->isDeleted());
    // The top row and the three tasks left. Three has moved up from row 3 to row 2, so the
    // selected index stays while the selected task changes.
    ASSERT_EQ(table()->numberOfRows(), 4);
    EXPECT_EQ(table()->selectedRow(), 2) << "the row that now has its index";
    EXPECT_EQ(controller->selectedTask(), tasks[2].get());

    table()->selectRowIndexes({3}, false); // the last row
    EXPECT_EQ(controller->selectedTask(), tasks[3].get());
    // Four was in row 3 and no row follows it, so the same index would point past the end; the
    // selection steps back to row 2, which is Three.
    deleteSelected();
    EXPECT_EQ(table()->selectedRow(), 2) << "the new last row";

    // The first task: the row after the top row, never the top row itself.
    table()->selectRowIndexes({1}, false);
    deleteSelected();
    EXPECT_EQ(table()->selectedRow(), 1);
    // One is gone from row 1 and Three, the last task left, has moved into it.
    EXPECT_EQ(controller->selectedTask(), tasks[2].get());
    deleteSelected();
    EXPECT_EQ(table()->selectedRow(), -1) << "an empty list selects nothing";
    EXPECT_EQ(controller->selectedTask(), nullptr);
    EXPECT_TRUE(controller->isPlaceholderShown());

    // Backspace with nothing selected does nothing.
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(alerts.openSheets(), 0u);
}

TEST_F(ListTab, OneTableUpdatePerCommitAndThePlaceholderGoesWithTheFirstTask)
{
    ASSERT_TRUE(facade->commitChanges()); // the list's row
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    EXPECT_TRUE(controller->isPlaceholderShown());
    // Showing the node may already have updated the table, so the counts below are taken relative
    // to this one.
    int before = controller->tableUpdatesCount();
    TaskWrapper* first = task(home, "First");
    task(home, "Second");
    task(home, "Third");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(controller->tableUpdatesCount(), before) << "nothing before the commit's end";
    EXPECT_EQ(table()->numberOfRows(), 0) << "the table shows the state before the change meanwhile";
    update();
    EXPECT_EQ(controller->tableUpdatesCount(), before + 1);
    // Three tasks and the top row, which appears along with them: while the list was empty the
    // table had no rows at all.
    EXPECT_EQ(table()->numberOfRows(), 4);
    EXPECT_FALSE(controller->isPlaceholderShown());
    update();
    EXPECT_EQ(controller->tableUpdatesCount(), before + 1) << "a commit is applied once";

    first->setTitle(u"First, renamed");
    commit();
    EXPECT_EQ(controller->tableUpdatesCount(), before + 2);
    EXPECT_EQ(titleAt(1), u"First, renamed");
}

TEST_F(ListTab, ACommitRedoesOnlyTheRowsItChangedAndAnOverdueTickReachesTheRowsInSight)
{
    std::vector<TaskWrapper*> tasks;
    for (int i = 0; i < 40; ++i)
        tasks.push_back(task(home, ("Task " + std::to_string(i)).c_str()));
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    // With false the table makes no cell and returns only one it already has. That is how the test
    // tells rows in sight from the rest: row 2 has a cell, row 35 has none.
    Kit::View* cellInSight = table()->viewAtColumn(0, 2, false);
    ASSERT_NE(cellInSight, nullptr);
    ASSERT_EQ(table()->viewAtColumn(0, 35, false), nullptr) << "row 35 is out of sight";
    double rowHeight = table()->rectOfRow(35).height();
    double tableHeight = table()->frame().height();

    // A title out of sight that now wraps: its row alone grows.
    tasks[34]->setTitle(std::u16string(12, u'x') + u" " + std::u16string(400, u'w'));
    commit();
    EXPECT_EQ(table()->rectOfRow(35).height(), TaskListViewController::fittingHeight(tasks[34], 900));
    EXPECT_GT(table()->rectOfRow(35).height(), rowHeight);
    // The whole table grows by exactly what row 35 gained, so no other row can have changed its
    // height unnoticed unless two changes cancelled out.
    EXPECT_EQ(table()->frame().height(), tableHeight + table()->rectOfRow(35).height() - rowHeight);
    EXPECT_EQ(table()->viewAtColumn(0, 2, false), cellInSight) << "the rows in sight keep their cells";
    EXPECT_EQ(titleAt(2), u"Task 1");

    // Due in a second: once that has passed the row in sight turns overdue,
    // with no commit in between.
    tasks[1]->setHasDueDate(true);
    tasks[1]->setDueDate(Platform::absoluteTimeNow() + 1);
    commit();
    // Asked for again after the commit, because the commit changed this very task; from here on
    // the cell has to stay the same one.
    auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, 2, false));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->dueDateLabel()->textColor().rgba(), GlobalConstants::overdueTextColor().rgba());
    EXPECT_TRUE(Platform::RunLoop::main()->runUntil(
        [&] {
            // The condition sends an interface update on each check, and such an update is what
            // lets the mark follow the clock. The wait ends as soon as the colour changes and
            // gives up after 10 seconds.
            update();
            return cell->dueDateLabel()->textColor().rgba() == GlobalConstants::overdueTextColor().rgba();
        },
        10));
    // The cell was recoloured in place, not replaced, which also means the pointer read during the
    // wait was still the one on show.
    EXPECT_EQ(table()->viewAtColumn(0, 2, false), cell);
}

TEST_F(ListTab, TheSelectionFollowsTheOtherTabAndBackWithoutEcho)
{
    std::vector<TaskWrapper*> tasks;
    for (int i = 0; i < 40; ++i)
        tasks.push_back(task(home, ("Task " + std::to_string(i)).c_str()));
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());

    // From the other tab: selected and scrolled into sight, not reported back.
    controller->selectionDidChange(tasks[35]);
    EXPECT_EQ(table()->selectedRow(), 36);
    EXPECT_EQ(controller->selectedTask(), tasks[35]);
    // One selection is on record after this first change. The repeat below adds none and the click
    // adds one, which makes two.
    ASSERT_EQ(synchronizer.selections.size(), 1u);
    // The condition is never met, so this simply runs the loop for half a second and gives the
    // scrolling time to finish.
    Platform::RunLoop::main()->runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(table()->visibleRect().intersection(table()->rectOfRow(36)).isEmpty());
    controller->selectionDidChange(tasks[35]);
    EXPECT_EQ(synchronizer.selections.size(), 1u) << "the same task again is no change";

    // The list's own click goes to the synchronizer once.
    clickRow(table()->rowsInRect(table()->visibleRect()).first + 2);
    // The clicked row is counted from the first one visible after the scrolling, since a fixed row
    // number near the top would now be out of sight.
    EXPECT_EQ(synchronizer.selections.size(), 2u);
    EXPECT_EQ(synchronizer.selections.back(), controller->selectedTask());

    // A cleared selection elsewhere clears the list's.
    controller->selectionDidClear();
    EXPECT_EQ(table()->selectedRow(), -1);
    EXPECT_EQ(synchronizer.clears, 1);
    EXPECT_FALSE(controller->reveal(nullptr));
}

TEST_F(ListTab, HeightsAreCachedPerWidthAndMeasuredAgainAfterAResize)
{
    TaskWrapper* longTitle =
        task(home, "A task whose title is long enough to wrap over more than one line when the window is narrow, "
                   "and over even more lines when it is narrower still");
    TaskWrapper* shortTitle = task(home, "Short");
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    double wide = controller->heightOfRow(1);
    EXPECT_EQ(controller->cachedWidth(), std::optional<double>(900));
    EXPECT_LE(controller->heightOfRow(2), 48);
    EXPECT_EQ(wide, TaskListViewController::fittingHeight(longTitle, 900));
    // One height for each of the two tasks, although the table has three rows: the top row is not
    // in the cache.
    EXPECT_EQ(controller->cachedHeightsCount(), 2u);
    EXPECT_EQ(TaskListViewController::fittingHeight(shortTitle, 900), controller->heightOfRow(2));
    EXPECT_GE(TaskListViewController::fittingHeight(shortTitle, 900), 46);
    // A date leaves the title less room.
    EXPECT_GT(TaskListViewController::fittingHeight(longTitle, 560), wide);

    // Narrowed: the old heights stay until the size has rested for 0.2 s.
    controller->view()->setFrameSize({560, 700});
    // Layout and tiling are forced here to show that even they do not bring new heights before the
    // pause is over. The 0.3 s wait further down outlasts the 0.2 s, and the next tiling uses the
    // new width.
    window->layoutIfNeeded();
    table()->tile();
    EXPECT_EQ(table()->rectOfRow(1).height(), wide);
    Platform::RunLoop::main()->runUntil([] { return false; }, 0.3);
    table()->tile();
    EXPECT_EQ(controller->cachedWidth(), std::optional<double>(560));
    double narrow = table()->rectOfRow(1).height();
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(narrow, TaskListViewController::fittingHeight(longTitle, 560));
    auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, 1, true));
    ASSERT_NE(cell, nullptr);
    // The label gets the row's height less 15 points above and 15 below.
    EXPECT_EQ(cell->titleLabel()->frame().height(), narrow - 30);

    // A commit keeps the heights of unchanged texts and measures changed ones.
    size_t measured = controller->cachedHeightsCount();
    longTitle->setTitle(u"Now short");
    commit();
    EXPECT_EQ(table()->rectOfRow(1).height(), TaskListViewController::fittingHeight(longTitle, 560));
    EXPECT_LT(table()->rectOfRow(1).height(), narrow);
    // The new title's height takes the place of the old one; the cache would grow with each rename
    // if old entries stayed.
    EXPECT_EQ(controller->cachedHeightsCount(), measured);
    shortTitle->setTitle(u"Short no more: a title that now takes more than one line in a window this narrow, "
                         "and then some more words");
    commit();
    EXPECT_GT(table()->rectOfRow(2).height(), 48);
}

TEST_F(ListTab, TheEditedRowOpensClosesOnEscapeAndOnAnotherRow)
{
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> tasks;
    for (const char* title : {"One", "Two", "Three"})
        tasks.emplace_back(task(home, title));
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    auto settle = [&] {
        // Waits a little longer than the editor's animation, since heights read in the middle of
        // it would be neither the old nor the new ones.
        Platform::RunLoop::main()->runUntil([] { return false; }, TaskListViewController::editorAnimationDuration + 0.1);
        table()->tile();
    };
    auto stateOf = [&](int row) {
        auto* rowView = dynamic_cast<ListTableRowView*>(table()->rowViewAtRow(row, true));
        // A row without a view of the expected type counts as normal, so only a check for editing
        // proves that the row view is there.
        return rowView ? rowView->state() : ListTableRowViewState::normal;
    };
    clickRow(2);
    controller->setEditedTask(tasks[1].get(), true);
    settle();
    EXPECT_EQ(controller->editedTask(), tasks[1].get());
    EXPECT_EQ(stateOf(2), ListTableRowViewState::editing);
    ASSERT_NE(controller->editingCell(), nullptr);
    EXPECT_EQ(controller->editingCell()->task(), tasks[1].get());
    // The height of wrapped text depends on its width, so the fields are fixed to the table's
    // width before the cell is asked what height it needs.
    controller->editingCell()->lockFieldWidths(table()->bounds().width());
    EXPECT_EQ(table()->rectOfRow(2).height(), controller->editingCell()->fittingHeight());
    EXPECT_EQ(table()->selectedRow(), 2);
    // The top of the next row moves whenever the edited row changes its height, so it would give
    // away an editor that opened a second time.
    double before = table()->rectOfRow(3).minY();
    controller->setEditedTask(tasks[1].get(), true); // the same task: nothing
    EXPECT_EQ(table()->rectOfRow(3).minY(), before);

    KitTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(controller->editedTask(), nullptr);
    EXPECT_EQ(stateOf(2), ListTableRowViewState::normal);
    EXPECT_LE(table()->rectOfRow(2).height(), 48);
    EXPECT_EQ(table()->selectedRow(), 2) << "the task stays selected";

    // A click on another row closes the editor and selects that row.
    controller->setEditedTask(tasks[0].get(), true);
    settle();
    EXPECT_EQ(stateOf(1), ListTableRowViewState::editing);
    clickRow(3);
    settle();
    EXPECT_EQ(controller->editedTask(), nullptr);
    EXPECT_EQ(controller->selectedTask(), tasks[2].get());
    EXPECT_EQ(stateOf(1), ListTableRowViewState::normal);
}

TEST_F(ListTab, PictureOfTheTab)
{
    for (const char* title : {"Water the plants", "Pay the electricity bill", "Find the invoice"})
        task(home, title);
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    clickRow(2);
    for (Kit::Appearance appearance : {Kit::Appearance::Light, Kit::Appearance::Dark}) {
        // Declared inside the loop so that each appearance lasts for one picture only; the view
        // has to be rendered before the end of the turn. The test checks that the picture was
        // saved, not what it shows.
        KitTest::DesktopAppearance desktop(appearance);
        QImage image = Kit::renderView(controller->view(), 1);
        EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/list-tab-") + KitTest::appearanceName(appearance)));
    }
}
