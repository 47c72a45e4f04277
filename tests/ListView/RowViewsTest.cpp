// The row views' drawing rules (separators, the selection's fade in a
// growing editor row, the editing bands), the section header's parts, and
// the task cell against real tasks: the colours of its date and title.
#include "Common/Misc/DateFormattingManager.h"
#include "Components/ListView/RowViews/ListTableRowView.h"
#include "Components/ListView/RowViews/ListTableSectionHeaderView.h"
#include "Components/ListView/RowViews/SectionHeaderTableCellView.h"
#include "Components/ListView/RowViews/TaskTableCellView.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <ctime>

namespace {

using State = ListTableRowViewState;

// The neighbour flags and the selection stay at their defaults; each test sets those it needs. The
// width of 600 is built into the rectangles and pixel positions expected below.
ZFoundation::ObjPtr<ListTableRowView> rowView(State state, double height = 46, double width = 600)
{
    auto row = ZFoundation::adopt(new ListTableRowView({0, 0, width, height}));
    row->setState(state);
    return row;
}

// Unix time moved to seconds from the start of 2001 in UTC, so that offsets such as 5 * 86400 can
// be added to get a due date.
double nowInReferenceTime()
{
    return double(std::time(nullptr)) - 978307200.0;
}

} // namespace

// A separator needs two touching rows that are both plain or both tinted. Selection on either
// side, the section's end and the editing state each suppress it.
TEST(ListTableRowViewRules, SeparatorsOnlyBetweenRowsOfTheSameTint)
{
    // The first three values describe the row itself, nextSelected and nextSemi the row below it,
    // and separator is the expected answer.
    struct SeparatorCase {
        const char* name;
        State state;
        bool selected, lastInSection, nextSelected, nextSemi;
        bool separator;
    };
    const SeparatorCase cases[] = {
        {"plain over plain", State::normal, false, false, false, false, true},
        {"tinted over tinted", State::semiSelected, false, false, false, true, true},
        {"plain over tinted", State::normal, false, false, false, true, false},
        {"tinted over plain", State::semiSelected, false, false, false, false, false},
        {"selected row", State::normal, true, false, false, false, false},
        {"above a selected row", State::normal, false, false, true, false, false},
        {"last in its section", State::normal, false, true, false, false, false},
        {"editing", State::editing, false, false, false, false, false},
        {"editing over tinted", State::editing, false, false, false, true, false},
    };
    for (const SeparatorCase& c : cases) {
        // A fresh row for each case, so no flag carries over from the one before.
        auto row = rowView(c.state, 50);
        row->setSelected(c.selected);
        row->setIsLastRowInSection(c.lastInSection);
        row->setIsNextRowSelected(c.nextSelected);
        row->setIsNextRowSemiSelection(c.nextSemi);
        Kit::Rect line = row->separatorRect();
        // An empty rectangle is how the row view says that it draws no line.
        EXPECT_EQ(!line.isEmpty(), c.separator) << c.name;
        // With a width of 600 the line runs from 96 to 460, which is 364 points, and takes the
        // last point of the 50-point row.
        if (c.separator) // From the title column to the lanes.
            EXPECT_EQ(line, (Kit::Rect{96, 49, 600 - 96 - 140, 1})) << c.name;
    }
    // The table's last row swaps its inset separator for a bottom line over the full width.
    // Without the flag there is no bottom line.
    auto last = rowView(State::normal, 50);
    EXPECT_TRUE(last->bottomLineRect().isEmpty());
    last->setIsLastRowInTable(true);
    last->setIsLastRowInSection(true);
    EXPECT_EQ(last->bottomLineRect(), (Kit::Rect{0, 49, 600, 1}));
    EXPECT_TRUE(last->separatorRect().isEmpty());
}

TEST(ListTableRowViewRules, TheEditorsSelectionFadesAsItsRowGrows)
{
    struct AlphaCase {
        double height, alpha;
    };
    // The values lie on a straight line from 1 at 48 points to 0 at 76, held at both ends. At 55
    // points, 7 of the 28 points are gone, which leaves 0.75.
    for (AlphaCase c : {AlphaCase{46, 1}, AlphaCase{48, 1}, AlphaCase{55, 0.75}, AlphaCase{62, 0.5},
                        AlphaCase{76, 0}, AlphaCase{120, 0}})
        EXPECT_DOUBLE_EQ(ListTableRowView::editingSelectionAlpha(1, c.height), c.alpha) << c.height;
    // The fade multiplies the alpha passed in: half way, 0.8 becomes 0.4.
    EXPECT_DOUBLE_EQ(ListTableRowView::editingSelectionAlpha(0.8, 62), 0.4);
}

TEST(ListTableRowViewRules, DrawsItsTintSelectionAndBands)
{
    KitTest::startApplication();
    KitTest::DesktopAppearance light(Kit::Appearance::Light);
    // Renders the view anew on each call, so a state changed between two calls shows. At scale 1 a
    // pixel position equals a position in points.
    auto colourAt = [](Kit::View* view, int x, int y) { return Kit::renderView(view, 1).pixelColor(x, y); };
    QColor control = TaskListViewConstants::rowBackgroundColor().qColor();
    QColor semi = TaskListViewConstants::semiSelectionColor().qColor();
    QColor selection = TaskListViewConstants::selectionColor().qColor();
    QColor inactive = TaskListViewConstants::inactiveSelectionColor().qColor();
    QColor band = GlobalConstants::selectionNormalColor().qColor();
    QColor separator = TaskListViewConstants::separatorColor().qColor();

    auto plain = rowView(State::normal);
    EXPECT_EQ(colourAt(plain.get(), 300, 20), control);
    // Row 45 is the last pixel row of a 46-point view, where the separator lies.
    EXPECT_EQ(colourAt(plain.get(), 300, 45), separator);
    EXPECT_EQ(colourAt(plain.get(), 50, 45), control); // left of the title column
    EXPECT_EQ(colourAt(plain.get(), 600 - 100, 45), control); // beside the lanes
    auto tinted = rowView(State::semiSelected);
    EXPECT_EQ(colourAt(tinted.get(), 300, 20), semi);
    // Selection wins over the tint, and its colour changes again once the row is no longer
    // emphasized.
    tinted->setSelected(true);
    EXPECT_EQ(colourAt(tinted.get(), 300, 20), selection);
    tinted->setEmphasized(false);
    EXPECT_EQ(colourAt(tinted.get(), 300, 20), inactive);

    // 48 points is the greatest height at which the selection is still at its full alpha.
    auto editing = rowView(State::editing, 48);
    editing->setSelected(true);
    // Just opened, the selection still covers everything, bands included;
    // grown, the bands show over the plain background.
    EXPECT_EQ(colourAt(editing.get(), 300, 0), selection);
    EXPECT_EQ(colourAt(editing.get(), 300, 20), selection);
    // 90 points is beyond the 76 where the fade ends, so the selection adds nothing, although the
    // row is still selected.
    editing->setFrameSize({600, 90});
    EXPECT_EQ(colourAt(editing.get(), 300, 0), band);
    EXPECT_EQ(colourAt(editing.get(), 300, 1), band);
    EXPECT_EQ(colourAt(editing.get(), 300, 40), control);
    EXPECT_EQ(colourAt(editing.get(), 300, 89), band);
    // Pixel row 87 lies just inside the lower band; a separator or a thicker band would show here.
    EXPECT_EQ(colourAt(editing.get(), 300, 87), control); // and no separator
}

// One header goes through all the states in turn, so each step starts from what the last one left;
// the floating flag is cleared before the later checks for that reason.
TEST(ListTableSectionHeader, MaterialAndTopLineFollowHeightFloatingAndAppearance)
{
    KitTest::startApplication();
    auto header = ZFoundation::adopt(new ListTableSectionHeaderView());
    header->setFrame({0, 0, 600, 60});
    {
        // The look lasts as long as this object, so the braces end the light look before the dark
        // one begins.
        KitTest::DesktopAppearance light(Kit::Appearance::Light);
        // Called by hand after each change of look, before the fill is checked.
        header->updateAppearance();
        EXPECT_FALSE(header->visualEffectView()->isHidden());
        EXPECT_EQ(header->topOffset(), 0); // a resting full header shows its top line
        EXPECT_TRUE(header->backgroundView()->hasFill());
        // The background reaches one point past the header on both sides: from -1 to 601.
        EXPECT_EQ(header->backgroundView()->frame(), (Kit::Rect{-1, 0, 602, 60}));
        header->setFloating(true);
        EXPECT_EQ(header->topOffset(), 1);
        // The offset of 1 lifts the top edge by one point and adds one to the height, so the
        // bottom edge stays at 60.
        EXPECT_EQ(header->backgroundView()->frame(), (Kit::Rect{-1, -1, 602, 61}));
        header->setFloating(false);
    }
    {
        KitTest::DesktopAppearance dark(Kit::Appearance::Dark);
        header->updateAppearance();
        EXPECT_FALSE(header->backgroundView()->hasFill());
    }
    // The low top row of a list's own contents shows no material and no top line.
    header->setFrame({0, 0, 600, TaskListViewConstants::singleSectionHeaderHeight});
    // The height alone decides this: the header is neither floating nor under a new look since the
    // last check.
    EXPECT_TRUE(header->visualEffectView()->isHidden());
    EXPECT_EQ(header->topOffset(), 1);

    auto cell = ZFoundation::adopt(new SectionHeaderTableCellView({0, 0, 600, 60}));
    cell->setTitle(u"A list whose title is far too long to fit beside its count before the lanes begin", 12);
    // The lanes begin at 460. When space runs out the title gives way and the count keeps its
    // room, so the count must end before the lanes and the title before the count.
    EXPECT_LE(cell->secondaryField()->frame().maxX(), 600 - 140);
    EXPECT_LE(cell->textField()->frame().maxX(), cell->secondaryField()->frame().minX());
    EXPECT_GT(cell->secondaryField()->frame().width(), 0);
}

// Gives the cell tests a real database with one list. The cells read stored tasks, so each test
// commits before it configures a cell.
class TaskCell : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        // Needs the facade, so it comes after the base's set-up.
        home = list("Home");
    }
    ListWrapper* home = nullptr;
};

// Covers which date is shown and in what colour. An open task turns the overdue colour once its
// due moment has passed, even on the same day; completion overrides that for both the date and the
// title.
TEST_F(TaskCell, DateAndTitleColoursByTheTasksState)
{
    KitTest::DesktopAppearance light(Kit::Appearance::Light);
    double now = nowInReferenceTime();
    struct DateCase {
        const char* name;
        bool complete;
        // Without a value the task is given no due date at all, and the flag is left untouched.
        std::optional<double> due;
        bool dateShown;
        Kit::Color date;
        Kit::Color title;
    };
    const Kit::Color disabled = Kit::SystemColor::disabledControlText();
    // Where no date is shown, the date colour is a filler that is not compared. The case of 60
    // seconds ahead also holds just before midnight, since a due moment tomorrow is not overdue
    // either.
    const DateCase cases[] = {
        {"none", false, std::nullopt, false, disabled, Kit::SystemColor::label()},
        {"future", false, now + 5 * 86400, true, disabled, Kit::SystemColor::label()},
        {"today, later", false, now + 60, true, disabled, Kit::SystemColor::label()},
        {"today, earlier", false, now - 60, true, GlobalConstants::overdueTextColor(),
         GlobalConstants::overdueTextColor()},
        {"overdue", false, now - 5 * 86400, true, GlobalConstants::overdueTextColor(),
         GlobalConstants::overdueTextColor()},
        {"complete", true, std::nullopt, true, disabled, GlobalConstants::completedTextColor()},
        {"complete, was overdue", true, now - 5 * 86400, true, disabled, GlobalConstants::completedTextColor()},
    };
    // One cell serves all the cases, as a reused cell in a table would, so a colour or a hidden
    // label left from the previous task would fail the next case.
    auto cell = ZFoundation::adopt(new TaskTableCellView({0, 0, 700, 46}));
    for (const DateCase& c : cases) {
        TaskWrapper* t = task(home, c.name);
        if (c.due) {
            t->setHasDueDate(true);
            t->setDueDate(*c.due);
        }
        t->setComplete(c.complete);
        // Commits the changes before the cell reads the task.
        facade->commitChanges();
        cell->configure(t);
        EXPECT_EQ(!cell->dueDateLabel()->isHidden(), c.dateShown) << c.name;
        EXPECT_EQ(cell->completionSwitch()->isComplete(), c.complete) << c.name;
        // The knob carries the task's identifier, which must follow each new task the cell is
        // given.
        EXPECT_EQ(cell->outlet()->taskID(), std::optional<int64_t>(t->objectID())) << c.name;
        if (c.dateShown) {
            EXPECT_EQ(cell->dueDateLabel()->textColor().rgba(), c.date.rgba()) << c.name;
            // The text is dereferenced without a check, which holds because this branch is for
            // cases that show a date.
            EXPECT_EQ(cell->dueDateLabel()->text(), *TaskTableCellView::dueDateText(t)) << c.name;
            // The title ends before the date, which ends before the knob.
            EXPECT_LE(cell->titleLabel()->frame().maxX() + 8, cell->dueDateLabel()->frame().minX()) << c.name;
            EXPECT_LE(cell->dueDateLabel()->frame().maxX() + 8, cell->outlet()->frame().minX()) << c.name;
        }
        Kit::AttributedString title = cell->titleLabel()->attributedString();
        // Stops here on an empty title, because the attributes at index 0 are read below.
        ASSERT_GT(title.length(), 0u) << c.name;
        EXPECT_EQ(title.string(), t->titleForUI()) << c.name;
        EXPECT_EQ(title.attributesAt(0).foreground->rgba(), c.title.rgba()) << c.name;
    }
    // The completion date, not the due date, for a complete task.
    TaskWrapper* done = task(home, "done");
    done->setHasDueDate(true);
    // Nine days ahead, so the due date and the completion date give different texts and the
    // comparison can tell them apart.
    done->setDueDate(now + 9 * 86400);
    done->setComplete(true);
    facade->commitChanges();
    EXPECT_EQ(TaskTableCellView::dueDateText(done),
              DateFormattingManager::sharedFormatter().stringFromDate(done->completionDate()));
}

TEST_F(TaskCell, EmptyTitlesClicksKnobAndTitleHeight)
{
    KitTest::DesktopAppearance light(Kit::Appearance::Light);
    // Nothing but white space counts as an empty title: the cell shows the task's substitute text
    // in the placeholder colour.
    TaskWrapper* blank = task(home, "  \n ");
    TaskWrapper* lines = task(home, "first\nsecond");
    TaskWrapper* late = task(home, "");
    late->setHasDueDate(true);
    // A day in the past makes the empty title overdue as well, which has a placeholder colour of
    // its own.
    late->setDueDate(nowInReferenceTime() - 86400);
    facade->commitChanges();
    auto cell = ZFoundation::adopt(new TaskTableCellView({0, 0, 700, 46}));
    cell->configure(blank);
    Kit::AttributedString title = cell->titleLabel()->attributedString();
    EXPECT_EQ(title.string(), blank->titleForUI());
    EXPECT_EQ(title.attributesAt(0).foreground->rgba(), GlobalConstants::placeholderTextColor().rgba());
    cell->configure(late);
    EXPECT_EQ(cell->titleLabel()->attributedString().attributesAt(0).foreground->rgba(),
              GlobalConstants::overduePlaceholderTextColor().rgba());
    cell->configure(lines);
    // The line break becomes a space, so a title with several lines reads as running text.
    EXPECT_EQ(cell->titleLabel()->attributedString().string(), u"first second");

    // The title keeps 15 points above and below; the controller sets its height.
    EXPECT_EQ(cell->titleLabel()->frame().minY(), 15);
    // 46 - 15 - 15 = 16 points, the height before anyone sets one.
    EXPECT_EQ(cell->titleLabel()->frame().height(), 16);
    cell->setFrameSize({700, 90});
    // The new frame comes first, then the title's height to match it: 90 - 30 = 60.
    cell->setTitleHeight(60);
    EXPECT_EQ(cell->titleLabel()->frame().height(), 60);
    // The title starts at 96, the same edge where the row's separator begins.
    EXPECT_EQ(cell->titleLabel()->frame().minX(), 96);

    // The link drag starts at the knob's centre.
    Kit::Rect knob = cell->outlet()->frame();
    EXPECT_EQ(cell->sourceRect(), knob);
    EXPECT_EQ(cell->linkingSourceView(), cell.get());
    // The knob, too, stays left of the lanes, which start at 560 in this cell.
    EXPECT_LE(knob.maxX(), 700 - 140);

    // A click on the box reaches the delegate; without one only the box toggles.
    struct Toggles : TaskTableCellViewDelegate {
        // Counts the calls, so a second report of one click would show.
        int count = 0;
        void taskCellDidToggleCompletion(TaskTableCellView&) override { ++count; }
    } toggles;
    cell->completionSwitch()->performToggle();
    // Runs the event loop for a moment, so that work the toggle leaves for later is done before
    // the checks.
    QTest::qWait(150);
    EXPECT_TRUE(cell->completionSwitch()->isComplete());
    cell->setDelegate(&toggles);
    cell->completionSwitch()->performToggle();
    QTest::qWait(150);
    // One call for two toggles: the first, made without a delegate, is not reported afterwards.
    EXPECT_EQ(toggles.count, 1);
    // The delegate is a local declared after the cell and is destroyed before it, so the cell must
    // let go of it here.
    cell->setDelegate(nullptr);
}
