// Row heights against the cells that show them: at every row width, with
// and without tags and a date, a task row is as high as its title needs
// at the width its cell gives the title, so no wrapped line is cut off and
// a title on one line has a one-line row; the indicator keeps only the room
// of what it shows, so a short title stays on one line in a narrow list.
// Also in a narrow list tab.
#include "Components/ListView/RowViews/TaskTableCellView.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "support/ListTabSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RowHeights : public ListTabTest::ListTabFixture {
protected:
    // The height the cell's title needs at the width the cell gives it.
    static double neededHeight(TaskTableCellView& cell)
    {
        StaticTextView* title = cell.titleLabel();
        double text = std::round(geom_heightForWidth(title->attributedString(), title->frame().width()));
        return std::max(TaskListViewConstants::rowHeight, text + 2 * TaskTableCellView::verticalMargin);
    }
    static bool fitsOneLine(TaskTableCellView& cell)
    {
        StaticTextView* title = cell.titleLabel();
        return zx_size(title->attributedString()).width <= title->frame().width();
    }
};

TEST_F(RowHeights, EveryWidthGivesTheHeightTheCellsTitleNeeds)
{
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Garden");
    LocationWrapper* place = LocationFactory(facade.get()).createNewLocationWithTitle(u"Home");
    DelegateWrapper* ann = DelegateFactory(facade.get()).createNewDeleagteWithName(u"Ann Lee");
    struct Case {
        const char* title;
        int tags;
        bool delegated;
        bool located;
        bool dated;
        // From this row width on the title is on one line (0: not checked).
        double oneLineFrom;
    };
    const Case cases[] = {
        {"Fix the garden gate", 0, false, false, false, 0},
        {"Fix the garden gate", 1, false, false, false, 0},
        {"Pay the electricity bill before the end of the month", 0, false, false, true, 0},
        {"Pay the electricity bill before the end of the month", 1, false, false, true, 0},
        {"Water the plants on the balcony and in the kitchen", 0, false, false, false, 0},
        // A narrow list such as the Locations window's task list.
        {"Paint the fence", 0, false, true, false, 414},
        {"Paint the fence", 0, false, false, false, 380},
        {"Fix the lamp", 1, true, true, false, 414},
        {"Buy bread", 4, true, true, true, 0},
    };
    std::vector<TaskWrapper*> tasks;
    for (const Case& c : cases) {
        TaskWrapper* t = task(home, c.title);
        for (int i = 0; i < c.tags; ++i) {
            TagWrapper* more = i == 0 ? tag : facade->createNewTag();
            more->setTitle(u"Tag " + std::u16string(1, char16_t(u'A' + i)));
            t->addTag(more);
        }
        if (c.delegated)
            t->setDelegate(ann);
        if (c.located)
            t->setLocation(place);
        if (c.dated) {
            t->setHasDueDate(true);
            t->setDueDate(1798675200); // 2027-01-01
        }
        tasks.push_back(t);
    }
    ASSERT_TRUE(facade->commitChanges());
    auto cell = ZFoundation::adopt(new TaskTableCellView());
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.title) + ", " + std::to_string(c.tags) + " tags" + (c.delegated ? ", delegated" : "") +
                     (c.located ? ", located" : "") + (c.dated ? ", dated" : ""));
        int oneLineRows = 0;
        for (double width = 380; width <= 900; width += 1) {
            double height = TaskListViewController::fittingHeight(tasks[i], width);
            cell->setFrame({0, 0, width, height});
            cell->configure(tasks[i]);
            cell->setTitleHeight(height - 2 * TaskTableCellView::verticalMargin);
            ASSERT_EQ(height, neededHeight(*cell)) << "at the width " << width;
            // The title never runs into the indicator or the date.
            if (cell->titleLabel()->frame().width() > 0)
                ASSERT_LE(cell->titleLabel()->frame().maxX() + TaskTableCellView::stackSpacing, cell->rightStackMinX())
                    << "at the width " << width;
            if (fitsOneLine(*cell)) {
                ASSERT_LE(height, 48) << "a title on one line at the width " << width;
                ++oneLineRows;
            } else {
                ASSERT_TRUE(c.oneLineFrom == 0 || width < c.oneLineFrom) << "wrapped at the width " << width;
            }
        }
        EXPECT_GT(oneLineRows, 0);
    }
}

TEST_F(RowHeights, ANarrowTabsWrappedTitleMakesItsRowTaller)
{
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Garden");
    TaskWrapper* gate = task(home, "Fix the garden gate");
    gate->addTag(tag);
    TaskWrapper* plumber = task(home, "Call the plumber");
    ASSERT_TRUE(facade->commitChanges());
    // Just too narrow for the gate's title on one line.
    Kit::AttributedString title(gate->titleForUI(), TaskListViewConstants::titleFont());
    auto probe = ZFoundation::adopt(new TaskTableCellView({0, 0, 600, 46}));
    probe->configure(gate);
    double slack = 600 - probe->titleLabel()->frame().width();
    double width = std::floor(zx_size(title).width + slack - 3);
    controller->view()->setFrame({0, 0, width, 700});
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    for (int row : {1, 2}) {
        auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, row, true));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame().width(), width);
        EXPECT_EQ(table()->rectOfRow(row).height(), neededHeight(*cell)) << "row " << row;
        EXPECT_EQ(cell->titleLabel()->frame().height(), table()->rectOfRow(row).height() - 30);
    }
    auto rowOf = [&](const std::u16string& text) { return titleAt(1) == text ? 1 : 2; };
    EXPECT_GT(table()->rectOfRow(rowOf(gate->titleForUI())).height(), 48) << "two lines";
    EXPECT_LE(table()->rectOfRow(rowOf(plumber->titleForUI())).height(), 48) << "one line";

    // Without its tag the gate's indicator takes no room: one line again.
    gate->removeTag(tag);
    commit();
    int gateRow = rowOf(gate->titleForUI());
    Platform::RunLoop::main()->runUntil([&] { return table()->rectOfRow(gateRow).height() <= 48; }, 5);
    auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, gateRow, true));
    ASSERT_NE(cell, nullptr);
    EXPECT_LE(table()->rectOfRow(gateRow).height(), 48);
    EXPECT_EQ(table()->rectOfRow(gateRow).height(), neededHeight(*cell));
}

} // namespace
