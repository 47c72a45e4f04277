#include "Graph/GraphSnapshot.h"
#include "Graph/SimpleGraphContainer.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "Layout/GraphVisualizationLayoutWithGraphVizOperation.h"
#include "Layout/GraphvizThread.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "support/LayoutRunSupport.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace ZDatabase;
using Platform::RunLoop;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Stands in for detection and clusterization: from its own body, sends each
// component (a container) to dot on the Graphviz thread, after itself and the fill.
std::shared_ptr<Platform::Operation> dotEach(const std::shared_ptr<GraphLayoutContext>& context,
                                             std::vector<ObjPtr<SimpleGraphContainer>> components,
                                             const char* engine = "dot")
{
    // Held weakly because the operation is itself queued in the context; a strong reference could
    // keep both alive through each other.
    std::weak_ptr<GraphLayoutContext> weak = context;
    // The body needs a pointer to its own operation, which does not exist until after the lambda
    // is built. The shared box is filled in before the operation is returned, and holds it weakly
    // so that the operation does not own itself.
    auto self = std::make_shared<std::weak_ptr<Platform::Operation>>();
    auto op = std::make_shared<Platform::Operation>([weak, self, components, engine] {
        auto context = weak.lock();
        // The context may be gone by the time the body runs; then there is nothing to lay out for.
        if (!context)
            return;
        for (const auto& component : components) {
            auto dot = std::make_shared<GraphVisualizationLayoutWithGraphVizOperation>(
                adopt(GraphSnapshot::makeFromGraph(component.get())).get(), context->layout(), context, uint64_t(-1));
            dot->setEngine(engine);
            // Enqueued from inside the running operation, yet dependent on it, so no dot run
            // starts before this loop has queued them all. Each also waits for the fill, and the
            // last argument puts it on the Graphviz queue.
            context->enqueueOperation(dot, {self->lock(), context->operationFillLayout()}, &GraphvizThread::queue());
        }
    });
    *self = op;
    return op;
}

// One run with what its completion reported. It keeps the context alive, and completions counts
// the calls so that a test can tell none from one and one from two.
struct Run {
    std::shared_ptr<GraphLayoutContext> context;
    std::shared_ptr<GraphLayout> delivered;
    int completions = 0;
};

// Builds a run and starts it. The result lives on the heap because the completion writes through a
// raw pointer to it: moving the unique_ptr out does not move the Run, but the caller must keep it
// until the completion has come or can no longer come.
std::unique_ptr<Run> startRun(Graph* graph, const char* engine = "dot", bool print = false)
{
    auto run = std::make_unique<Run>();
    auto container = LayoutRunTest::containerOver(graph);
    auto layout = std::make_shared<GraphLayout>();
    auto wrapper = LayoutRunTest::wrapperOf(container.get());
    run->context = print ? GraphPrintLayoutContext::create(wrapper.get(), layout)
                         : GraphLayoutContext::create(wrapper.get(), layout);
    run->context->enqueueOperation(dotEach(run->context, {container}, engine));
    Run* raw = run.get();
    run->context->setCompletion([raw](const std::shared_ptr<GraphLayout>& layout) {
        raw->delivered = layout;
        ++raw->completions;
    });
    run->context->start();
    return run;
}

// Runs the main loop until the first completion or the time limit; the answer is false if none
// came.
bool waitFor(Run& run) { return RunLoop::main()->runUntil([&] { return run.completions > 0; }, 20); }

} // namespace

TEST(GraphLayoutContext, ACycleBecomesOneThirdPartyGroupWithPaths)
{
    auto graph = GraphTest::graphWith(3, {{1, 2}, {2, 3}, {3, 1}});
    auto run = startRun(graph.get());
    ASSERT_TRUE(waitFor(*run));
    auto groups = run->delivered->orderedGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_TRUE(std::dynamic_pointer_cast<GraphLayoutGroupThirdParty>(groups[0]));
    EXPECT_EQ(groups[0]->vertices().size(), 3u);
    EXPECT_EQ(groups[0]->edges().size(), 3u);
    for (auto& edge : run->delivered->allEdges()) {
        ASSERT_TRUE(edge->path());
        EXPECT_FALSE(edge->path()->isEmpty());
    }
    // Three boxes at three different heights, inside the group.
    std::vector<double> ys;
    for (auto& vertex : run->delivered->allVertices()) {
        ys.push_back(vertex->origin().y);
        EXPECT_LE(vertex->origin().x + vertex->width(), groups[0]->size().width + 1);
    }
    // Which task of a cycle ends up lowest is dot's choice, so the heights are sorted and only
    // required to differ.
    std::sort(ys.begin(), ys.end());
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_LT(ys[1], ys[2]);
    EXPECT_EQ(run->completions, 1);
}

TEST(GraphLayoutContext, AFailingDotLayoutFallsBackToUnlinkedFlow)
{
    auto graph = GraphTest::graphWith(2, {{1, 2}, {2, 1}});
    // The unknown engine makes the dot operation fail; the run must still complete, with both
    // tasks in one group of the unlinked kind.
    auto run = startRun(graph.get(), "no-such-engine");
    ASSERT_TRUE(waitFor(*run));
    auto groups = run->delivered->orderedGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GraphLayoutGroupSingleStanding>(groups[0]));
    EXPECT_EQ(groups[0]->vertices().size(), 2u);
}

TEST(GraphLayoutContext, OnlyTheNewestOfTwoQuickRunsIsApplied)
{
    auto graph = GraphTest::graphWith(4, {{1, 2}, {2, 3}, {3, 4}, {4, 2}});
    auto first = startRun(graph.get());
    auto second = startRun(graph.get());
    // The completion is removed as well as the run cancelled, as when a newer layout replaces an
    // older one.
    first->context->setCompletion(nullptr);
    first->context->cancelAll();
    ASSERT_TRUE(waitFor(*second));
    // Extra time on the loop after the second run has completed, so that a late completion of the
    // first would be counted.
    RunLoop::main()->runFor(0.1);
    EXPECT_EQ(first->completions, 0);
    EXPECT_EQ(second->completions, 1);
    EXPECT_EQ(second->delivered->orderedGroups().size(), 1u);
}

TEST(GraphLayoutContext, CancelledRunsNeverComplete)
{
    auto graph = GraphTest::graphWith(3, {{1, 2}, {2, 1}});
    // Cancelled before start.
    auto container = LayoutRunTest::containerOver(graph.get());
    auto context = GraphLayoutContext::create(LayoutRunTest::wrapperOf(container.get()).get(),
                                              std::make_shared<GraphLayout>());
    bool called = false;
    context->setCompletion([&](const std::shared_ptr<GraphLayout>&) { called = true; });
    // Cancelling comes first, so the start after it must not bring the run back to life.
    context->cancelAll();
    context->start();
    // Cancelled by the application quitting, while it runs.
    auto running = startRun(graph.get());
    Platform::NotificationCenter::defaultCenter().post(GraphLayoutContext::kApplicationWillTerminate);
    // Checked straight after the post with no loop run in between, so the context has to be
    // cancelled by the time post returns.
    EXPECT_TRUE(running->context->isCancelled());
    RunLoop::main()->runFor(0.3);
    EXPECT_FALSE(called);
    EXPECT_EQ(running->completions, 0);
}

TEST(GraphLayoutContext, ARunCancelledWhileItsCompletionWaitsForTheMainLoopNeverCompletes)
{
    auto graph = GraphTest::graphWith(3, {{1, 2}, {2, 1}});
    auto run = startRun(graph.get());
    // The run finishes on its threads and hands its completion to the main
    // loop, which does not run until after the cancel.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run->context->cancelAll();
    // Only now can a waiting completion be delivered, so the cancelled state has to be respected
    // at delivery and not just when the run finishes.
    RunLoop::main()->runFor(0.3);
    EXPECT_EQ(run->completions, 0);
}

TEST(GraphLayoutContext, PrintingFillsForItsEnvironment)
{
    auto graph = GraphTest::graphWith(2, {{1, 2}, {2, 1}});
    auto run = startRun(graph.get(), "dot", true);
    // The environment is already known before the run completes; the vertices are checked
    // afterwards, once they have been filled.
    EXPECT_EQ(run->context->environment(), GraphLayoutVertex::kPrint);
    ASSERT_TRUE(waitFor(*run));
    for (auto& vertex : run->delivered->allVertices())
        EXPECT_EQ(vertex->environment(), GraphLayoutVertex::kPrint);
}

TEST(GraphLayoutContext, TheMainLoopKeepsAnsweringDuringALargeRun)
{
    // 5,000 tasks in 100 cyclic components of 50.
    std::vector<std::pair<int, int>> links;
    for (int c = 0; c < 100; ++c)
        for (int i = 1; i <= 50; ++i)
            links.push_back({c * 50 + i, c * 50 + i % 50 + 1});
    // i % 50 + 1 closes each component: in the first, 49 links to 50 and 50 back to 1; in the
    // second, 100 links back to 51.
    auto graph = GraphTest::graphWith(5000, links);
    auto container = LayoutRunTest::wholeGraph(graph.get());
    auto context = GraphLayoutContext::create(LayoutRunTest::wrapperOf(container.get()).get(),
                                              std::make_shared<GraphLayout>());
    context->enqueueOperation(std::make_shared<GraphVisualizationDetectGroupsOperation>(
        GraphVisualizationDetectGroupsOperation::kWholeContainer, context->layout(), context));
    bool done = false;
    context->setCompletion([&](const std::shared_ptr<GraphLayout>&) { done = true; });

    // A 20 ms timer on the main loop: no tick may come late by more than
    // 100 ms, or by a third of the run where a sanitizer or a busy machine
    // stretches it (taking in the result then holds the loop for a while;
    // a run on the main thread would hold back one tick for all of it).
    auto* loop = RunLoop::main();
    const double started = loop->time();
    // Starting from the start time makes the wait for the first tick count as a gap too.
    double last = started, worstGap = 0;
    int ticks = 0;
    auto timer = loop->addTimer(0.02, 0.02, [&] {
        double now = loop->time();
        worstGap = std::max(worstGap, now - last);
        last = now;
        ++ticks;
    });
    context->start();
    ASSERT_TRUE(loop->runUntil([&] { return done; }, 120));
    // The timer's body refers to locals of this test, so it must not fire after they are gone.
    loop->removeTimer(timer);
    EXPECT_GT(ticks, 2) << "the run took long enough to watch";
    // Ticks are normally 0.02 s apart, so 0.12 allows 100 ms of lateness. A run of 3 s allows a
    // gap of 1 s, while one of 0.3 s keeps the 0.12 limit.
    EXPECT_LT(worstGap, std::max(0.12, (loop->time() - started) / 3));
    // One group for each cycle shows that the components were kept apart.
    EXPECT_EQ(context->layout()->orderedGroups().size(), 100u);
}
