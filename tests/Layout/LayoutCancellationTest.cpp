// Layout runs let go of while their operations run: whichever thread drops
// the last reference to a run, its container wrapper (which stops observing
// the model as it goes) is released on the main thread. Run under
// ThreadSanitizer.

#include "Layout/DotLayoutProcess.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "Layout/GraphvizThread.h"
#include "Platform/Core/RunLoop.h"
#include "support/GraphFixtures.h"
#include "support/LayoutRunSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using Platform::RunLoop;

// Notes the thread it is destroyed on.
class RecordingWrapper : public GraphContainerWrapper {
public:
    RecordingWrapper(ZDatabase::GraphContainer* container, std::atomic<bool>* released, std::thread::id* on)
        : GraphContainerWrapper(container, nullptr), _released(released), _on(on)
    {
    }
    ~RecordingWrapper() override
    {
        *_on = std::this_thread::get_id();
        _released->store(true);
    }

private:
    std::atomic<bool>* _released;
    std::thread::id* _on;
};

class LayoutCancellation : public ::testing::Test {
protected:
    // A run over the graph whose wrapper only the run holds.
    std::shared_ptr<GraphLayoutContext> runOver(ZDatabase::Graph* graph)
    {
        released = false;
        container = LayoutRunTest::wholeGraph(graph);
        auto wrapper = ZFoundation::adopt(new RecordingWrapper(container.get(), &released, &releasedOn));
        return GraphLayoutContext::create(wrapper.get(), std::make_shared<GraphLayout>());
    }
    // Runs the main loop until the wrapper is gone; true when it went on
    // the main thread.
    bool releasedOnMainThread()
    {
        RunLoop::main()->runUntil([&] { return released.load(); }, 10);
        return released.load() && releasedOn == std::this_thread::get_id();
    }

    ZFoundation::ObjPtr<ZDatabase::GraphContainer> container;
    std::atomic<bool> released{false};
    std::thread::id releasedOn;
};

// An operation that holds the run while the owner cancels it and lets go,
// on the run's own queue and on the Graphviz thread.
TEST_F(LayoutCancellation, AnOperationHoldingTheLastReferenceLeavesTheWrapperToTheMainThread)
{
    auto graph = GraphTest::graphWith(4, {{1, 2}, {2, 3}});
    for (bool onGraphviz : {false, true}) {
        SCOPED_TRACE(onGraphviz ? "on the Graphviz thread" : "on the run's queue");
        auto context = runOver(graph.get());
        std::atomic<bool> entered{false}, go{false};
        std::weak_ptr<GraphLayoutContext> weak = context;
        auto holding = std::make_shared<Platform::Operation>([weak, &entered, &go] {
            std::shared_ptr<GraphLayoutContext> held = weak.lock();
            entered = true;
            while (!go)
                std::this_thread::yield();
        });
        context->enqueueOperation(holding, {}, onGraphviz ? &GraphvizThread::queue() : nullptr);
        context->start();
        while (!entered)
            std::this_thread::yield();
        context->cancelAll();
        context.reset();
        EXPECT_FALSE(released.load()) << "the operation still holds the run";
        go = true;
        holding->waitUntilFinished();
        EXPECT_TRUE(releasedOnMainThread());
    }
}

// Whole runs over components of every kind, cancelled and let go of after
// a growing delay, so that each of their operations is at some point the
// one running.
TEST_F(LayoutCancellation, RunsCancelledAtAnyMomentReleaseTheWrapperOnTheMainThread)
{
    std::vector<std::pair<int, int>> links;
    int count = 0;
    for (int round = 0; round < 6; ++round) {
        for (auto [s, t] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {1, 5}, {1, 6}, {7, 6}})
            links.push_back({count + s, count + t});
        // Cross-linked: only dot lays this one out.
        for (auto [s, t] : std::vector<std::pair<int, int>>{{8, 9}, {8, 10}, {9, 11}, {10, 11}, {9, 10}, {11, 12},
                                                            {8, 12}, {10, 13}, {13, 12}})
            links.push_back({count + s, count + t});
        count += 14;
    }
    auto graph = GraphTest::graphWith(count, links);
    for (int delayMicroseconds : {0, 50, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
        SCOPED_TRACE("cancelled after " + std::to_string(delayMicroseconds) + " us");
        auto context = runOver(graph.get());
        context->enqueueOperation(std::make_shared<GraphVisualizationDetectGroupsOperation>(
            GraphVisualizationDetectGroupsOperation::kWholeContainer, context->layout(), context));
        bool delivered = false;
        context->setCompletion([&](const std::shared_ptr<GraphLayout>&) { delivered = true; });
        context->start();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
        context->setCompletion(nullptr);
        context->cancelAll();
        context.reset();
        EXPECT_TRUE(releasedOnMainThread());
        EXPECT_FALSE(delivered);
    }
}

// A dot layout already running when its run is cancelled, in this process
// or in the dot helper, adds no group, and the run delivers nothing.
TEST_F(LayoutCancellation, ADotLayoutRunningAtTheCancelAddsNoGroup)
{
    std::vector<std::pair<int, int>> links;
    constexpr int kTasks = 240;
    for (int i = 1; i < kTasks; ++i) {
        links.push_back({i, i + 1});
        if (i + 7 <= kTasks)
            links.push_back({i, i + 7});
    }
    auto graph = GraphTest::graphWith(kTasks, links);
    for (const std::string& helper : {std::string("/nonexistent"), QuilloryTest::dotHelperFile()}) {
        SCOPED_TRACE("helper " + helper);
        setDotHelperPath(helper);
        auto context = runOver(graph.get());
        auto layout = context->layout();
        context->enqueueOperation(std::make_shared<GraphVisualizationDetectGroupsOperation>(
            GraphVisualizationDetectGroupsOperation::kWholeContainer, layout, context));
        bool delivered = false;
        context->setCompletion([&](const std::shared_ptr<GraphLayout>&) { delivered = true; });
        context->start();
        while (GraphvizThread::queue().operationCount() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        context->cancelAll();
        GraphvizThread::queue().waitUntilAllOperationsAreFinished();
        for (int turn = 0; turn < 20; ++turn)
            RunLoop::main()->service();
        EXPECT_FALSE(delivered);
        EXPECT_TRUE(layout->orderedGroups().empty());
        context.reset();
        EXPECT_TRUE(releasedOnMainThread());
        setDotHelperPath({});
    }
}

} // namespace
