// How long a 3-task dot layout waits on the Graphviz thread after a large
// layout there was cancelled: with the large layout in the helper process
// (killed on cancel) beside the same layout in this process (baseline,
// which runs to its end). Manual time: from the cancel to the small
// layout's end.

#include "Layout/DotLayoutProcess.h"
#include "Layout/GraphvizThread.h"
#include "../../tests/support/DotPlans.h"
#include "../../tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void BM_DotDelayAfterCancel(benchmark::State& state)
{
    bool inHelper = state.range(0) == 1;
    DotGraph large = QuilloryTest::crossLinkedDotPlan(size_t(state.range(1)));
    DotGraph small;
    small.nodes = {{1, {239, 47}}, {2, {239, 47}}, {3, {239, 47}}};
    small.links = {{0, 1}, {1, 2}};
    setDotHelperPath(inHelper ? QuilloryTest::dotHelperFile() : std::string("/nonexistent"));
    for (auto _ : state) {
        std::atomic<bool> started{false};
        std::shared_ptr<Platform::Operation> largeRun;
        largeRun = std::make_shared<Platform::Operation>([&] {
            started = true;
            runStoppableDotLayout(large, [&] { return largeRun->isCancelled(); });
        });
        GraphvizThread::queue().addOperation(largeRun);
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto cancelTime = std::chrono::steady_clock::now();
        largeRun->cancel();
        bool ok = false;
        GraphvizThread::queue().addOperation([&] { ok = runStoppableDotLayout(small).succeeded; })->waitUntilFinished();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelTime).count());
        if (!ok)
            state.SkipWithError("the small layout failed");
    }
    setDotHelperPath({});
}

} // namespace

// {0: in this process, 1: in the helper} x tasks of the cancelled layout.
BENCHMARK(BM_DotDelayAfterCancel)
    ->ArgsProduct({{0, 1}, {1000, 2000}})
    ->ArgNames({"helper", "tasks"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
