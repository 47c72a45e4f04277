// A 10,000-row table: scrolling it 200 steps and painting what shows at each
// step, beside a plain QPainter loop that draws the same rectangles and
// texts into the same image (each reports its frame times' p95 against the
// 16 ms budget); and a batch of 100 row insertions and removals beside a
// full reload after the same change.
#include "BenchFrames.h"
#include "BenchOffscreen.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TableView.h"
#include "Platform/Kit/ViewPainter.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace Kit;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

constexpr int kRows = 10000;
constexpr double kWidth = 400, kHeight = 600;
constexpr int kSteps = 200;
// Row heights are 44 and 28, so steps of 37 rarely stop on a row edge, and frames usually show a
// cut-off row at the top.
constexpr double kStep = 37;
const Color kRowFill(0.97, 0.97, 0.98, 1);
const Color kMark(0.2, 0.5, 0.9, 1);
const Color kText(0.1, 0.1, 0.1, 1);

double heightOf(int item)
{
    // Heights depend on the item, not on the row it stands in. Five items in a row take 44 + 4 *
    // 28 = 156, so the 10,000 starting rows are 1,560,000 high.
    return item % 5 == 0 ? 44 : 28;
}

std::u16string titleOf(int item)
{
    std::string text = "Task number " + std::to_string(item) + " of the long list";
    // Widening char by char is enough here because the text is plain ASCII.
    return std::u16string(text.begin(), text.end());
}

// What each row draws: a mark at the left and the title beside it.
Rect markRect(const Rect& row)
{
    // Shared by TitleCell and the plain painter loop, so both draw the same geometry; a change
    // here moves both sides of the comparison.
    return {row.minX() + 8, row.minY() + 6, 12, 12};
}
Rect titleRect(const Rect& row)
{
    // The width gives up 28 at the left and 8 at the right: a 400 wide row leaves 364 for the
    // title.
    return {row.minX() + 28, row.minY() + 4, row.width() - 36, row.height() - 8};
}

class TitleCell : public View {
public:
    // With y growing downwards, the offsets in markRect and titleRect count from the top of the
    // row, as they do in the QPainter loop.
    bool isFlipped() const override { return true; }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.setFillColor(kMark);
        context.fillRect(markRect(bounds()));
        drawAttributedString(context, title, titleRect(bounds()));
    }
    AttributedString title{u"", Font::systemFont(13)};
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInTableView(TableView&) override { return int(items.size()); }
    ObjPtr<View> viewForRow(TableView& table, int, int row) override
    {
        ObjPtr<View> view = table.makeViewWithIdentifier("title");
        TextAttributes attributes;
        attributes.foreground = kText;
        // The cast relies on the "title" factory in Scene making a TitleCell. The title is set on
        // every call, so a cell that served another row would not keep its old text.
        static_cast<TitleCell*>(view.get())->title =
            AttributedString(titleOf(items[row]), Font::systemFont(13), attributes);
        return view;
    }
    ObjPtr<TableRowView> rowViewForRow(TableView& table, int) override
    {
        ObjPtr<View> view = table.makeViewWithIdentifier("row");
        return ObjPtr<TableRowView>(static_cast<TableRowView*>(view.get()));
    }
    double heightOfRow(TableView&, int row) override { return heightOf(items[row]); }
    // Item numbers in row order. Height and title follow from the number, so an item keeps both
    // when rows before it come or go.
    std::vector<int> items;
};

struct Scene {
    Scene()
    {
        Application::shared();
        // The items are in place before the table gets its data source, and both factories are
        // registered by then, so the first layout can already ask for rows and cells.
        for (int i = 0; i < kRows; ++i)
            rows.items.push_back(i);
        scrollView = adopt(new ScrollView({0, 0, kWidth, kHeight}));
        table = adopt(new TableView());
        table->registerViewFactory("title", [] { return ObjPtr<View>(adopt(new TitleCell())); });
        table->registerViewFactory("row", [] {
            auto row = adopt(new TableRowView());
            row->setBackgroundColor(kRowFill);
            return ObjPtr<View>(row);
        });
        table->setDelegate(&rows);
        table->setDataSource(&rows);
        scrollView->setDocumentView(table.get());
        scrollView->layoutSubtreeIfNeeded();
    }
    void step()
    {
        ClipView* clip = scrollView->contentView();
        // Once the bottom of the visible part reaches the table's end, the next step jumps back to
        // the top, so long runs keep scrolling.
        if (clip->bounds().maxY() >= table->frame().height())
            clip->scrollToPoint({0, 0});
        else
            scrollView->scrollBy(0, kStep);
        // Laid out before painting, so that the rows for the new position are in place when the
        // frame is drawn.
        scrollView->layoutSubtreeIfNeeded();
    }
    // Declared first and so destroyed last: the table is given a plain pointer to it as delegate
    // and data source.
    Rows rows;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<TableView> table;
};

void BM_TableScrollAndPaint200Steps(benchmark::State& state)
{
    Scene scene;
    QImage image(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    size_t attached = 0;
    KitBench::timeFrames(state, kSteps, [&] {
        scene.step();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Flips y for the image: view y 0 lands on 600, the bottom edge, and y 600 on 0.
        QTransform toDevice(1, 0, 0, -1, 0, kHeight);
        ViewPainter(painter, nullptr).paint(scene.scrollView.get(), toDevice, image.rect(), image.rect());
        attached = std::max(attached, scene.table->subviews().size());
    });
    state.counters["rows_attached_max"] = double(attached);
}
BENCHMARK(BM_TableScrollAndPaint200Steps)->Unit(benchmark::kMillisecond);

// Baseline: the rows in sight found in an array of row tops, and their fill,
// mark and title drawn straight onto the same image with the same font.
void BM_PlainPainterRows200Steps(benchmark::State& state)
{
    // One entry more than there are rows: tops[i + 1] is the bottom of row i, and the last entry
    // is the full height. The first values are 0, 44, 72, 100.
    std::vector<double> tops(kRows + 1, 0);
    std::vector<std::u16string> titles(kRows);
    for (int i = 0; i < kRows; ++i) {
        tops[i + 1] = tops[i] + heightOf(i);
        titles[i] = titleOf(i);
    }
    QFont font = Font::systemFont(13).qFont();
    QImage image(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    double top = 0;
    KitBench::timeFrames(state, kSteps, [&] {
        // Wraps to the top as Scene::step does, and the last step is cut short so that the view
        // ends exactly at the last row.
        top = top + kHeight >= tops[kRows] ? 0 : std::min(top + kStep, tops[kRows] - kHeight);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        // Searches the row bottoms for the first one below the view's top. With top 74 the bottoms
        // 44 and 72 are passed and 100 is found, giving row 2; a row ending exactly at top is
        // skipped.
        int first = int(std::upper_bound(tops.begin() + 1, tops.end(), top) - (tops.begin() + 1));
        for (int row = first; row < kRows && tops[row] < top + kHeight; ++row) {
            Rect r{0, tops[row] - top, kWidth, tops[row + 1] - tops[row]};
            painter.fillRect(QRectF(r.minX(), r.minY(), r.width(), r.height()), kRowFill.qColor());
            Rect m = markRect(r);
            painter.fillRect(QRectF(m.minX(), m.minY(), m.width(), m.height()), kMark.qColor());
            Rect t = titleRect(r);
            painter.setPen(kText.qColor());
            painter.drawText(QRectF(t.minX(), t.minY(), t.width(), t.height()), Qt::TextWordWrap,
                             QString::fromStdU16String(titles[row]));
        }
    });
}
BENCHMARK(BM_PlainPainterRows200Steps)->Unit(benchmark::kMillisecond);

// The change both of the next two apply: 50 rows around the visible ones
// removed and 50 new ones inserted, so the count stays.
struct Change {
    // Removed rows are numbered as before the change, inserted rows as they stand after it;
    // applyToItems reads them that way.
    IndexSet removed, inserted;
};

Change changeAround(int centre, int round)
{
    Change change;
    for (int k = 0; k < 50; ++k) {
        // Rows stay within 60 before and 59 after the centre. For centre 5000, round 0 and k 18,
        // 126 % 120 is 6, which gives row 4946.
        change.removed.insert(centre - 60 + (k * 7 + round) % 120);
        change.inserted.insert(centre - 60 + (k * 11 + round * 3) % 120);
    }
    // Both sets hold 50 rows once duplicates are filled up.
    for (int row = centre - 60; change.removed.size() < 50; ++row)
        change.removed.insert(row);
    for (int row = centre - 60; change.inserted.size() < 50; ++row)
        change.inserted.insert(row);
    return change;
}

// Drops the removed rows, then weaves new items in at their final positions. Both sets must
// iterate in ascending order, since each cursor moves on only at a match. Items 0 1 2 3 4 with 1
// and 3 removed, 0 and 2 inserted and next at 10 become 10 0 11 2 4.
void applyToItems(std::vector<int>& items, const Change& change, int& next)
{
    std::vector<int> kept;
    kept.reserve(items.size());
    auto removed = change.removed.begin();
    for (int row = 0; row < int(items.size()); ++row) {
        if (removed != change.removed.end() && *removed == row)
            ++removed;
        else
            kept.push_back(items[row]);
    }
    items.clear();
    auto inserted = change.inserted.begin();
    size_t old = 0;
    for (int row = 0; row < int(kept.size() + change.inserted.size()); ++row) {
        if (inserted != change.inserted.end() && *inserted == row) {
            ++inserted;
            // Numbers from next are not handed out twice, so an inserted row brings a new title
            // and its own height.
            items.push_back(next++);
        } else {
            items.push_back(kept[old++]);
        }
    }
}

template <class Apply>
void timeChanges(benchmark::State& state, Apply&& apply)
{
    Scene scene;
    scene.table->scrollRowToVisible(5000);
    scene.scrollView->layoutSubtreeIfNeeded();
    int next = kRows, round = 0;
    for (auto _ : state) {
        Change change = changeAround(5000, round++ % 40);
        // The items change before the table is told, because the table reads counts, heights and
        // views from them. This work is timed in both benchmarks alike.
        applyToItems(scene.rows.items, change, next);
        apply(*scene.table, change);
        // Layout is inside the timed loop, so each way of updating also pays for bringing the
        // visible rows up to date.
        scene.scrollView->layoutSubtreeIfNeeded();
    }
}

void BM_TableBatchUpdate100Rows(benchmark::State& state)
{
    timeChanges(state, [](TableView& table, const Change& change) {
        table.beginUpdates();
        table.removeRows(change.removed, TableViewAnimation::SlideUp);
        table.insertRows(change.inserted, TableViewAnimation::SlideDown);
        table.endUpdates();
    });
}
BENCHMARK(BM_TableBatchUpdate100Rows)->Unit(benchmark::kMicrosecond);

// Baseline: the same change shown by reloading the whole table.
void BM_TableFullReloadAfterTheSameChange(benchmark::State& state)
{
    // The change itself is not needed: the items already hold the result, and the reload reads
    // them afresh.
    timeChanges(state, [](TableView& table, const Change&) { table.reloadData(); });
}
BENCHMARK(BM_TableFullReloadAfterTheSameChange)->Unit(benchmark::kMicrosecond);

} // namespace
