// A 10,000-item collection: scrolling it by one page (tiling, and tiling
// with drawing) and laying all its items out, each beside a plain C++
// version of the same arithmetic over an array of rectangles.
#include "BenchOffscreen.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/ViewPainter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>

using namespace Kit;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

constexpr int kItems = 10000;
constexpr double kWidth = 400, kHeight = 600;
constexpr Size kItem{180, 40};
constexpr double kSpacing = 10;

// Draws one flat fill and nothing else, so the drawing benchmark carries almost no cost from the
// cards' own content.
class Card : public View {
public:
    bool isFlipped() const override { return true; }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.setFillColor(Color(0.9, 0.9, 0.95, 1));
        context.fillRect(bounds());
    }
};

// Reports kItems for whatever section is asked. The "card" kind it requests has to match the name
// Scene registers.
class Source : public CollectionViewDataSource {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return kItems; }
    ObjPtr<CollectionViewItem> itemForIndexPath(CollectionView& view, const IndexPath& path) override
    {
        return view.makeItem("card", path);
    }
};

// Builds the whole view tree and runs a first layout in its constructor, so a benchmark that makes
// a Scene before its loop times only the scrolling that follows.
struct Scene {
    Scene()
    {
        Application::shared();
        scrollView = adopt(new ScrollView({0, 0, kWidth, kHeight}));
        scrollView->setScrollerStyle(ScrollerStyle::Overlay);
        scrollView->setHasVerticalScroller(true);
        collection = adopt(new CollectionView());
        auto layout = std::make_unique<CollectionViewFlowLayout>();
        layout->setItemSize(kItem);
        layout->setMinimumInteritemSpacing(kSpacing);
        layout->setMinimumLineSpacing(kSpacing);
        collection->setCollectionViewLayout(std::move(layout));
        // Registered before the data source is set and the first layout runs, because Source asks
        // for items of this kind by name.
        collection->registerItemKind("card", [] {
            auto item = adopt(new CollectionViewItem());
            item->setView(adopt(new Card()).get());
            return item;
        });
        scrollView->setDocumentView(collection.get());
        collection->setDataSource(&source);
        scrollView->layoutSubtreeIfNeeded();
    }
    // One page down, back to the top at the end.
    void scrollOnePage()
    {
        ClipView* clip = scrollView->contentView();
        // The largest scroll origin, with the last page in view. If the content is shorter than
        // the clip this is negative, and the next test then stays at the top.
        double bottom = collection->frame().height() - clip->bounds().height();
        if (clip->bounds().origin.y >= bottom)
            clip->scrollToPoint({0, 0});
        else
            scrollView->scrollBy(0, clip->bounds().height() - scrollView->pageScroll());
        // Laying out here puts the tiling for the new position inside the timed call.
        scrollView->layoutSubtreeIfNeeded();
    }
    // Declared before the views so that it is destroyed after these references are released; the
    // collection is given its address.
    Source source;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<CollectionView> collection;
};

void BM_CollectionScrollOnePage(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.scrollOnePage();
    // Counts the subviews at the final scroll position only, not a maximum over the run.
    state.counters["views"] = double(scene.collection->subviews().size());
}
BENCHMARK(BM_CollectionScrollOnePage)->Unit(benchmark::kMicrosecond);

void BM_CollectionScrollOnePageAndDraw(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.scrollOnePage();
        benchmark::DoNotOptimize(renderView(scene.scrollView.get(), 1));
    }
}
BENCHMARK(BM_CollectionScrollOnePageAndDraw)->Unit(benchmark::kMicrosecond);

// Baseline: the visible rows worked out by arithmetic and their frames
// written into a fixed array, which is what tiling must at least do.
void BM_PlainVisibleFramesOnePage(benchmark::State& state)
{
    // The last column needs no spacing after it, so one spacing is added to the width: 410 / 190
    // gives 2 columns.
    int columns = int((kWidth + kSpacing) / (kItem.width + kSpacing));
    // Rounds up so that a partly filled last row counts; 10,000 items in 2 columns make 5,000
    // rows.
    int rows = (kItems + columns - 1) / columns;
    double rowStep = kItem.height + kSpacing;
    double total = rows * rowStep - kSpacing;
    // A 600-high view over 50-high row steps can touch 12 rows plus one more cut by an edge, so 13
    // rows of 2 make 26 slots. The loop below writes without a bounds check and relies on this
    // size.
    std::vector<Rect> shown(size_t(std::ceil(kHeight / rowStep) + 1) * columns);
    double top = 0;
    for (auto _ : state) {
        // Steps by 590 and restarts at 0 once the next page would pass the end. The distance
        // matches scrollOnePage only while the clip is kHeight tall and pageScroll() is 10.
        top = top + kHeight - 10 > total - kHeight ? 0 : top + kHeight - 10;
        // For top = 590 this gives rows 11 to 23, both included, which is the full 13.
        int first = int(top / rowStep), last = std::min(rows - 1, int((top + kHeight) / rowStep));
        size_t n = 0;
        for (int row = first; row <= last; ++row)
            for (int c = 0; c < columns && row * columns + c < kItems; ++c)
                shown[n++] = {c * (kItem.width + kSpacing), row * rowStep, kItem.width, kItem.height};
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_PlainVisibleFramesOnePage)->Unit(benchmark::kMicrosecond);

void BM_FlowLayoutTenThousandItems(benchmark::State& state)
{
    CollectionViewFlowLayout layout;
    layout.setItemSize(kItem);
    layout.setMinimumInteritemSpacing(kSpacing);
    layout.setMinimumLineSpacing(kSpacing);
    std::vector<int> counts{kItems};
    for (auto _ : state) {
        // The counts vector has a single entry, one section holding all the items.
        layout.prepare(kWidth, counts);
        benchmark::DoNotOptimize(layout.contentSize());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FlowLayoutTenThousandItems)->Unit(benchmark::kMicrosecond);

// Baseline: the same frames computed into a plain vector.
void BM_PlainFramesTenThousandItems(benchmark::State& state)
{
    std::vector<Rect> frames;
    for (auto _ : state) {
        // At least one column, since the loop below divides by this number.
        int columns = std::max(1, int((kWidth + kSpacing) / (kItem.width + kSpacing)));
        // The vector keeps its capacity between iterations, so only the first one allocates, but
        // each refills it with blank rectangles.
        frames.assign(kItems, {});
        // Item 5 falls in column 1 of row 2, so its frame starts at (190, 100).
        for (int i = 0; i < kItems; ++i)
            frames[i] = {(i % columns) * (kItem.width + kSpacing), (i / columns) * (kItem.height + kSpacing),
                         kItem.width, kItem.height};
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainFramesTenThousandItems)->Unit(benchmark::kMicrosecond);

} // namespace
