// Draws a split view with a table of tasks (header rows, a selected row)
// beside the empty-state screen, and a floating layer under the selected row, into
// build/table-split-light.png and build/table-split-dark.png, to look at;
// checks the selection, row and layer colours at points.
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Controls/BaseViews/GenericBackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/SplitViewController.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/TableView.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/LocalizedText.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using QuilloryTest::localized;

struct Line {
    const char16_t* text;
    bool header;
};

// The test selects row 2 and samples rows 2 and 3 by number, so the order matters. Headers are at
// rows 0, 4 and 8 and cannot be selected.
const Line kLines[] = {
    {u"Home", true},          {u"Buy paint for the fence", false}, {u"Call the plumber", false},
    {u"Water the plants", false}, {u"Work", true},                 {u"Send the quarterly report", false},
    {u"Book the meeting room", false}, {u"Review the new designs", false}, {u"Trips", true},
    {u"Renew the passport", false},
};

// Serves as both data source and delegate of the table, and answers from kLines by row number.
class Lines : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInTableView(TableView&) override { return int(std::size(kLines)); }
    // A negative column asks for the view of a group row, which has no column of its own. The text
    // is set on every call, since the table may hand back a view used for another row. The cast
    // relies on labelCell putting the label in as the first subview.
    ObjPtr<View> viewForRow(TableView& table, int column, int row) override
    {
        ObjPtr<View> view = table.makeViewWithIdentifier(column < 0 ? "header" : "task");
        auto* cell = static_cast<View*>(view.get());
        auto* label = static_cast<ZXLabel*>(cell->subviews()[0].get());
        label->setText(kLines[row].text);
        return view;
    }
    bool isGroupRow(TableView&, int row) override { return kLines[row].header; }
    // Three headers of 26 and seven tasks of 30 make 288 points before any spacing, less than the
    // 360 points of the scroll view.
    double heightOfRow(TableView&, int row) override { return kLines[row].header ? 26 : 30; }
    bool shouldSelectRow(TableView&, int row) override { return !kLines[row].header; }
};

// A cell holding one label, inset from the row's edges.
ObjPtr<View> labelCell(const Font& font, const Color& color, double inset)
{
    auto cell = adopt(new View({0, 0, 240, 30}));
    // The label ends 8 points before the right edge: with an inset of 28 it is 204 wide, with 10
    // it is 222. The flexible width keeps that margin when the cell is resized, which leaves the
    // edge free of text for the colour checks.
    auto label = adopt(new ZXLabel({inset, 5, 240 - inset - 8, 20}));
    label->setFont(font);
    label->setTextColor(color);
    label->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::MinYMargin |
                               AutoresizingMask::MaxYMargin);
    cell->addSubview(label.get());
    return cell;
}

class TablePicture : public ::testing::TestWithParam<Appearance> {
protected:
    // As a member it is set up before the test body runs, so the window and its views are created
    // under the appearance being tested.
    KitTest::DesktopAppearance desktop{GetParam()};
};

} // namespace

TEST_P(TablePicture, ATableBesideThePlaceholderWithALayerOverBoth)
{
    auto window = KitTest::shownWindow({100, 100, 640, 360});
    window->host()->setAutoFillBackground(true);

    // Declared before the table, which is given its address twice, so that it outlives the table
    // at the end of the test.
    Lines lines;
    auto scrollView = adopt(new ScrollView({0, 0, 250, 360}));
    scrollView->setHasVerticalScroller(true);
    scrollView->setScrollerStyle(ScrollerStyle::Overlay);
    auto table = adopt(new TableView());
    table->setBackgroundColor(SystemColor::controlBackground());
    table->registerViewFactory("task", [] { return labelCell(Font::systemFont(13), SystemColor::label(), 28); });
    table->registerViewFactory("header", [] {
        return labelCell(Font::boldSystemFont(11), SystemColor::secondaryLabel(), 10);
    });
    table->setFloatsGroupRows(true);
    table->setDelegate(&lines);
    table->setDataSource(&lines);
    scrollView->setDocumentView(table.get());

    auto tablePane = adopt(new ViewController());
    tablePane->setView(scrollView.get());
    auto emptyPane = adopt(new PlaceholderViewController());
    emptyPane->setPrimaryString(localized("PlaceholderNoTasksPrimary"));
    emptyPane->setSecondaryString(localized("PlaceholderSecondaryEmptyListListView"));
    emptyPane->view()->setFrame({0, 0, 389, 360});
    emptyPane->updateContent();
    auto controller = adopt(new SplitViewController());
    auto tableItem = SplitViewItem::withViewController(tablePane.get());
    tableItem->setMinimumThickness(200);
    tableItem->setHoldingPriority(260);
    controller->addSplitViewItem(tableItem.get());
    controller->addSplitViewItem(SplitViewItem::withViewController(emptyPane.get()).get());
    SplitView* split = controller->splitView();
    split->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(split);
    // The panes get their sizes here, before a row is selected and its row view is used as an
    // anchor.
    window->layoutIfNeeded();
    table->selectRowIndexes({2}, false);

    // A popover-like layer under the selected row, over both panes.
    auto panel = adopt(new GenericBackgroundView({0, 0, 300, 70}));
    panel->setWantsLayer(true);
    panel->setHasFill(true);
    panel->setFillColor(SystemColor::controlBackground());
    panel->setHasStroke(true);
    panel->setStrokeColor(SystemColor::secondaryLabel().withAlphaComponent(0.3));
    panel->setStrokeWidth(1);
    panel->setCornerRadius(6);
    panel->setHasShadow(true);
    panel->setShadowColor(Color(0, 0, 0, 0.25));
    panel->setShadowBlurRadius(8);
    panel->setShadowOffset({0, -2});
    auto heading = adopt(new ZXLabel({14, 40, 272, 18}));
    heading->setFont(Font::boldSystemFont(11));
    heading->setTextColor(SystemColor::secondaryLabel());
    heading->setText(u"Due");
    auto when = adopt(new ZXLabel({14, 14, 272, 20}));
    when->setFont(Font::systemFont(13));
    when->setTextColor(SystemColor::label());
    when->setText(u"Tomorrow at 9:00");
    panel->addSubview(heading.get());
    panel->addSubview(when.get());
    auto layer = adopt(new FloatingLayer({0, 0, 300, 70}));
    layer->setContentView(panel.get());
    layer->orderFront(window.get());
    // The layer is tied to the row view and not to a fixed point, so the layout and the settling
    // that follow must finish before its frame is read or the picture is taken.
    layer->setAnchor(table->rowViewAtRow(2, false), FloatingLayer::below({20, -4}));
    window->layoutIfNeeded();
    KitTest::settle();

    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("table-split-") + KitTest::appearanceName(GetParam())));
    // Views measure in points and the image in pixels. On a display with a ratio of 2, a point at
    // 100 lies at pixel 200.
    double scale = image.devicePixelRatio();
    // Turns a point of the table into a pixel of the image. Window coordinates grow upwards while
    // image rows count downwards, so y is flipped: in a content view 360 high, a y of 300 gives 60
    // points from the top, or row 120 at a scale of 2.
    auto pixel = [&](Point inTable) {
        Point p = table->convertPointToView(inTable, nullptr);
        return QPoint(int(p.x * scale), int((window->contentView()->frame().height() - p.y) * scale));
    };
    Rect selected = table->rectOfRow(2);
    // The test never gives the table the focus, so the selection is expected in the unemphasized
    // colour.
    QColor selection = SystemColor::unemphasizedSelectedContentBackground().qColor();
    // Four points from the right edge lies within the 8 points that the label leaves free, so the
    // sample hits the row's colour and not a letter.
    QPoint inSelection = pixel({selected.maxX() - 4, selected.midY()});
    EXPECT_TRUE(KitTest::pixelIs(image, inSelection.x(), inSelection.y(), selection))
        << KitTest::describePixel(image, inSelection.x(), inSelection.y());
    Rect other = table->rectOfRow(3);
    QPoint inOther = pixel({other.maxX() - 4, other.midY()});
    EXPECT_TRUE(KitTest::pixelIs(image, inOther.x(), inOther.y(), SystemColor::controlBackground().qColor()))
        << KitTest::describePixel(image, inOther.x(), inOther.y());
    Rect panelInWindow = layer->frame();
    // The layer's frame is in window coordinates, so y needs the same flip. Both labels end at 14
    // + 272 = 286 of the panel's 300 points, so 10 points from its right edge is clear of the text
    // and well inside the 1-point stroke.
    QPoint inPanel(int((panelInWindow.maxX() - 10) * scale),
                   int((window->contentView()->frame().height() - panelInWindow.midY()) * scale));
    EXPECT_GT(panelInWindow.maxX(), split->arrangedSubviews()[1]->frame().minX()) << "the layer reaches over both panes";
    EXPECT_TRUE(KitTest::pixelIs(image, inPanel.x(), inPanel.y(), SystemColor::controlBackground().qColor()))
        << KitTest::describePixel(image, inPanel.x(), inPanel.y());
    // The placeholder's fill behind its texts.
    Rect pane = split->arrangedSubviews()[1]->frame();
    // This y is counted from the top of the image already and needs no flip. The corner is chosen
    // because the placeholder's texts are away from it.
    QPoint inPane(int((pane.maxX() - 10) * scale), int(10 * scale));
    EXPECT_TRUE(KitTest::pixelIs(image, inPane.x(), inPane.y(), emptyPane->fillColor().qColor()))
        << KitTest::describePixel(image, inPane.x(), inPane.y());
    // Shows that the key was resolved to its English text and reached the label.
    EXPECT_EQ(emptyPane->primaryLabel()->text(), u"No Tasks");
    // The layer is taken down before the window it was ordered onto.
    layer->orderOut();
    window->orderOut();
}

// Runs the test once for each appearance. The appearance name is part of the picture's file name,
// so the second run does not overwrite the first.
INSTANTIATE_TEST_SUITE_P(LightAndDark, TablePicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
