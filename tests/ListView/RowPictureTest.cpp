// Draws the list's rows in every state under section headers into
// build/pictures/list-rows-<light|dark>-<1x|2x>.png, to look at.
#include "Components/ListView/RowViews/ListTableRowView.h"
#include "Components/ListView/RowViews/ListTableSectionHeaderView.h"
#include "Components/ListView/RowViews/SectionHeaderTableCellView.h"
#include "Components/ListView/RowViews/TaskTableCellView.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// One picture to draw: the look the desktop has and the pixels per point. Each instance of the
// test gets one of these and writes its own file.
struct RowPictureCase {
    Kit::Appearance appearance;
    double scale;
};

// Serves as the test's name suffix and as the end of the picture's file name. Any scale above 1
// reads as 2x, so two such scales under one look would give the same name twice.
std::string rowPictureName(const ::testing::TestParamInfo<RowPictureCase>& info)
{
    return std::string(KitTest::appearanceName(info.param.appearance)) + (info.param.scale > 1 ? "2x" : "1x");
}

// Stacks headers and rows by hand where the program has a table. header() and row() append at y
// and move it down, so calls run from top to bottom. linkNeighbours() comes after all states and
// selections are set, because it reads them.
class RowPicture : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<RowPictureCase> {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        // The look is in place before the canvas and its fill colour are made, so both come into
        // being under the look being drawn.
        desktop = std::make_unique<KitTest::DesktopAppearance>(GetParam().appearance);
        // The height of 1000 is provisional: the test cuts the canvas to the rows' total before
        // drawing.
        canvas = ZFoundation::adopt(new BackgroundView({0, 0, width, 1000}));
        canvas->setFillColor(TaskListViewConstants::backgroundColor());
    }
    void TearDown() override
    {
        // The views go first, while their look is still set, and the database last. The pointers
        // in rows must not be used after this, since the canvas held those views.
        canvas = nullptr;
        desktop.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    // A header is not entered in rows. Its height stays as a gap between two recorded rows, which
    // is how linkNeighbours() finds the end of a section.
    void header(const std::u16string& title, uint64_t count, double height = 60)
    {
        auto row = ZFoundation::adopt(new ListTableSectionHeaderView());
        row->setFrame({0, y, width, height});
        auto cell = ZFoundation::adopt(new SectionHeaderTableCellView({0, 0, width, height}));
        cell->setTitle(title, count);
        row->addSubview(cell.get());
        canvas->addSubview(row.get());
        y += height;
    }
    // The returned pointer is a borrowed one: the canvas keeps the view. Callers use it to select
    // the row after it is placed.
    ListTableRowView* row(TaskWrapper* shown, ListTableRowViewState state, double height = 46)
    {
        auto view = ZFoundation::adopt(new ListTableRowView({0, y, width, height}));
        view->setState(state);
        auto cell = ZFoundation::adopt(new TaskTableCellView({0, 0, width, height}));
        cell->configure(shown);
        // 15 points stay free above and below the title: a 46-point row gives it 16 points, an
        // 82-point row 52.
        cell->setTitleHeight(height - 30);
        view->addSubview(cell.get());
        canvas->addSubview(view.get());
        cells.push_back(cell);
        rows.push_back(view.get());
        y += height;
        return view.get();
    }
    // What the controller sets from the neighbours.
    void linkNeighbours()
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            ListTableRowView* next = i + 1 < rows.size() ? rows[i + 1] : nullptr;
            // Rows touch when one starts exactly where the other ends. The last Home row ends at
            // 60 + 7 * 46 = 382 and the first Work row starts at 442, below the header, so they
            // are not adjacent. Whole-number heights keep this exact comparison reliable.
            bool adjacent = next && next->frame().minY() == rows[i]->frame().maxY();
            rows[i]->setIsLastRowInSection(!adjacent);
            rows[i]->setIsLastRowInTable(!next);
            // A selected row beyond a header does not count as the next row, hence the test for
            // adjacency first.
            rows[i]->setIsNextRowSelected(adjacent && next->isSelected());
            rows[i]->setIsNextRowSemiSelection(adjacent &&
                                               next->state() == ListTableRowViewState::semiSelected);
        }
    }

    const double width = 720;
    // The top of the next header or row; after the last one, the height of the whole stack.
    double y = 0;
    std::unique_ptr<KitTest::DesktopAppearance> desktop;
    ZFoundation::ObjPtr<BackgroundView> canvas;
    // In the order of the row() calls, headers left out, so the test can pick a cell by its index.
    std::vector<ZFoundation::ObjPtr<TaskTableCellView>> cells;
    std::vector<ListTableRowView*> rows;
};

} // namespace

TEST_P(RowPicture, EveryStateUnderHeaders)
{
    // Unix time moved to seconds from the start of 2001 in UTC, the scale the tasks' due dates
    // use.
    double now = double(std::time(nullptr)) - 978307200.0;
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    auto made = [&](ListWrapper* in, const char* title) { return task(in, title); };
    TaskWrapper* plain = made(home, "Water the plants");
    TaskWrapper* selected = made(home, "Pay the electricity bill");
    TaskWrapper* semi1 = made(home, "Find the invoice");
    TaskWrapper* semi2 = made(home, "Scan the receipts");
    TaskWrapper* complete = made(home, "Return the library books");
    complete->setComplete(true);
    TaskWrapper* overdue = made(home, "Renew the passport");
    overdue->setHasDueDate(true);
    overdue->setDueDate(now - 3 * 86400);
    TaskWrapper* future = made(home, "Dentist appointment");
    future->setHasDueDate(true);
    future->setDueDate(now + 6 * 86400);
    TaskWrapper* longTitle = made(work, "Write the quarterly report and send it to every member of the board before "
                                        "the meeting on Friday, with the figures from the last two quarters");
    TaskWrapper* tagged = made(work, "Prepare the slides");
    TaskWrapper* untitled = made(work, "");
    TaskWrapper* editing = made(work, "Being edited");
    for (uint32_t colour : {0u, 3u, 4u, 5u}) {
        TagWrapper* tag = facade->createNewTag();
        tag->setTitle(u"Tag");
        tag->setColor(colour);
        tagged->addTag(tag);
        // The same tag object goes to two tasks, so the long title is drawn beside an indicator
        // too.
        if (colour == 3)
            longTitle->addTag(tag);
    }
    tagged->setHasDueDate(true);
    tagged->setDueDate(now + 86400);
    // The tasks are stored before any cell is configured from them.
    facade->commitChanges();

    header(u"Home", 7);
    row(plain, ListTableRowViewState::normal);
    row(selected, ListTableRowViewState::normal)->setSelected(true);
    row(semi1, ListTableRowViewState::semiSelected);
    row(semi2, ListTableRowViewState::semiSelected);
    row(complete, ListTableRowViewState::normal);
    row(overdue, ListTableRowViewState::normal);
    row(future, ListTableRowViewState::normal);
    header(u"Work", 4);
    // 36 points more than a plain row, so the title gets 82 - 30 = 52 points to wrap in.
    row(longTitle, ListTableRowViewState::normal, 46 + 36);
    row(tagged, ListTableRowViewState::normal);
    row(untitled, ListTableRowViewState::normal);
    ListTableRowView* editor = row(editing, ListTableRowViewState::editing, 90);
    // At 90 points the editor row is past the height where its selection has faded out, so the
    // picture shows the editing bands.
    editor->setSelected(true);
    linkNeighbours();
    // The rows end at 706, so the canvas becomes 726 high, with a 20-point margin below.
    canvas->setFrameSize({width, y + 20});

    QImage image = Kit::renderView(canvas.get(), GetParam().scale);
    EXPECT_EQ(image.width(), int(width * GetParam().scale));
    // The index 0 only fills the parameter info; the name is made from the look and the scale.
    EXPECT_TRUE(KitTest::savePicture(image, "pictures/list-rows-" + rowPictureName({GetParam(), 0})));

    // No part of a row reaches into the lanes' 140 points.
    for (const auto& cell : cells)
        for (const auto& part : cell->subviews())
            if (!part->isHidden())
                EXPECT_LE(part->frame().maxX(), width - 140);
    // The long title wraps inside its title view.
    StaticTextView* wrapped = cells[7]->titleLabel();
    // Index 7 is the eighth row() call, after the seven Home rows. A row() call added before it
    // shifts this index.
    EXPECT_EQ(wrapped->frame().height(), 46 + 36 - 30);
}

INSTANTIATE_TEST_SUITE_P(LooksAndScales, RowPicture,
                         ::testing::Values(RowPictureCase{Kit::Appearance::Light, 1},
                                           RowPictureCase{Kit::Appearance::Dark, 1},
                                           RowPictureCase{Kit::Appearance::Light, 2},
                                           RowPictureCase{Kit::Appearance::Dark, 2}),
                         rowPictureName);
