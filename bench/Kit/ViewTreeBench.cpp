// Pointer moves and hit tests over a window of many hover-tracking views, as
// the graph view has one per task.
#include "BenchOffscreen.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace Kit;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Times two ways of finding what lies under the pointer: a mouse-moved event sent through the
// shared application, and a direct hitTest on the content view. Both build their window with
// cardWindow before the timed loop, with the card count taken from the benchmark argument, then
// slide a point along y = 400.
class Flipped : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A canvas holding `count` 160x40 cards in a grid, each with a hover area.
ObjPtr<Window> cardWindow(int count)
{
    Application::shared();
    auto window = adopt(new Window({0, 0, 1000, 800}));
    window->makeKeyAndOrderFront();
    auto canvas = adopt<View>(new Flipped({0, 0, 1000, 800}));
    window->contentView()->addSubview(canvas.get());
    for (int i = 0; i < count; ++i) {
        // A hundred cards to a row: card 234 lands at x = 34 * 170 = 5780, y = 2 * 50 = 100,
        // outside the 1000-wide canvas.
        auto card = adopt<View>(new Flipped({double(i % 100) * 170, double(i / 100) * 50, 160, 40}));
        card->addTrackingArea(adopt(new TrackingArea({0, 0, 160, 40}, 0x83, card.get())).get());
        canvas->addSubview(card.get());
    }
    // Lets Qt handle the events pending after setup before any timing starts.
    QCoreApplication::processEvents();
    return window;
}

void BM_PointerMoveOverTrackingAreas(benchmark::State& state)
{
    auto window = cardWindow(int(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 990 ? 0 : x + 7;
        Application::shared()->sendEvent(Event::mouseEvent(EventType::MouseMoved, {x, 400}, 0, 0, window.get(), 0, 0));
    }
    // Counts one item per card for each move, so the rate can be compared between card counts.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointerMoveOverTrackingAreas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state)
{
    auto window = cardWindow(int(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 990 ? 0 : x + 7;
        benchmark::DoNotOptimize(window->contentView()->hitTest({x, 400}));
    }
}
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
