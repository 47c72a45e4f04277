/*
 * Runs the same graphs through Graphviz in this process and through a separate helper program, and
 * requires the two layouts to agree to the last bit. In-process runs are queued on the Graphviz
 * thread and waited for, while the helper is either called directly with its path or reached
 * through the path given to setDotHelperPath. That path is shared state, so the tests that set it
 * clear it again before they end. The text passed between the two sides is tested by damaging a
 * good answer in one place at a time, and the last test measures how soon a cancelled run frees
 * the thread.
 */
#include "Layout/DotLayoutProcess.h"
#include "Layout/DotLayoutWire.h"
#include "Layout/GraphvizThread.h"
#include "support/DotPlans.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

DotLayoutResult inProcess(const DotGraph& graph, const char* engine = "dot")
{
    // The operation writes into this local by reference, so the wait below is what keeps the
    // reference valid and makes the result ready to return.
    DotLayoutResult result;
    GraphvizThread::queue().addOperation([&] { result = runDotLayout(graph, {}, engine); })->waitUntilFinished();
    return result;
}

DotLayoutResult inHelper(const std::string& helper, const DotGraph& graph, DotHelperOutcome& outcome,
                         const char* engine = "dot")
{
    // Called on the test's own thread, since Graphviz itself runs in the helper; the outcome tells
    // whether the helper gave an answer, apart from whether the layout succeeded.
    return runDotLayoutInHelper(helper, graph, {}, engine, outcome);
}

// Bit for bit: == on doubles, and the same signs of zero.
void expectSameLayout(const DotLayoutResult& a, const DotLayoutResult& b, const char* name)
{
    // 0.0 == -0.0 holds, so the sign bits are compared as well; a NaN equals nothing and would
    // fail here even against itself.
    auto same = [](double x, double y) { return x == y && std::signbit(x) == std::signbit(y); };
    auto samePoint = [&](Kit::Point p, Kit::Point q) { return same(p.x, q.x) && same(p.y, q.y); };
    // A failed ASSERT leaves only this function, not the calling test. The size checks are ASSERTs
    // because the loops below index both sides by the first one's size.
    ASSERT_EQ(a.succeeded, b.succeeded) << name;
    EXPECT_TRUE(same(a.contents.size.width, b.contents.size.width) && same(a.contents.size.height, b.contents.size.height))
        << name;
    ASSERT_EQ(a.origins.size(), b.origins.size()) << name;
    for (size_t i = 0; i < a.origins.size(); ++i)
        EXPECT_TRUE(samePoint(a.origins[i], b.origins[i])) << name << ": origin " << i;
    ASSERT_EQ(a.splines.size(), b.splines.size()) << name;
    for (size_t i = 0; i < a.splines.size(); ++i) {
        ASSERT_EQ(a.splines[i].size(), b.splines[i].size()) << name << ": link " << i;
        for (size_t k = 0; k < a.splines[i].size(); ++k) {
            const auto& p = a.splines[i][k];
            const auto& q = b.splines[i][k];
            EXPECT_EQ(p.hasEndArrow, q.hasEndArrow) << name << ": link " << i;
            EXPECT_TRUE(samePoint(p.endArrow, q.endArrow)) << name << ": link " << i;
            ASSERT_EQ(p.points.size(), q.points.size()) << name << ": link " << i;
            for (size_t j = 0; j < p.points.size(); ++j)
                EXPECT_TRUE(samePoint(p.points[j], q.points[j])) << name << ": link " << i << " point " << j;
        }
    }
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(DotLayoutProcess, TheHelperLaysOutExactlyAsThisProcess)
{
    ASSERT_FALSE(QuilloryTest::dotHelperFile().empty());
    DotGraph twoCycle;
    twoCycle.nodes = {{1, {239, 47}}, {2, {239, 47}}};
    twoCycle.links = {{0, 1}, {1, 0}};
    DotGraph oddSizes;
    // Links are indices into nodes, not identifiers: {0, 1} joins -7 to 8, and {2, 2} is the self
    // link. 9000000000 does not fit in 32 bits, and sizes such as 100.3 have no exact binary form,
    // so digits lost on the way to or from the helper would show in the comparison.
    oddSizes.nodes = {{-7, {100.3, 40.7}}, {8, {0.1, 1e-3}}, {9000000000, {512.25, 47}}};
    oddSizes.links = {{0, 1}, {1, 2}, {0, 2}, {2, 2}};
    DotGraph unlinked;
    unlinked.nodes = {{1, {50, 50}}, {2, {60, 30}}};
    const struct {
        const char* name;
        DotGraph graph;
    } cases[] = {
        {"a two-cycle", twoCycle},
        {"odd sizes, a self link, negative and large identifiers", oddSizes},
        {"no links", unlinked},
        {"a plan of 40 tasks", QuilloryTest::crossLinkedDotPlan(40)},
        {"a plan of 160 tasks", QuilloryTest::crossLinkedDotPlan(160)},
    };
    for (const auto& c : cases) {
        DotHelperOutcome outcome;
        DotLayoutResult helped = inHelper(QuilloryTest::dotHelperFile(), c.graph, outcome);
        ASSERT_EQ(outcome, DotHelperOutcome::LaidOut) << c.name;
        ASSERT_TRUE(helped.succeeded) << c.name;
        expectSameLayout(helped, inProcess(c.graph), c.name);
    }
    DotHelperOutcome outcome;
    // An unknown engine makes the layout fail while the outcome stays LaidOut, because the helper
    // did run and answer. Unavailable is kept for a helper that gave no usable answer.
    EXPECT_FALSE(inHelper(QuilloryTest::dotHelperFile(), twoCycle, outcome, "no-such-engine").succeeded);
    EXPECT_EQ(outcome, DotHelperOutcome::LaidOut) << "dot's own failure is an answer";
}

TEST(DotLayoutProcess, AMissingOrFailingHelperFallsBackToThisProcess)
{
    DotGraph plan = QuilloryTest::crossLinkedDotPlan(kDotHelperMinimumNodes);
    const struct {
        const char* name;
        std::string helper;
    } cases[] = {
        {"missing", "/nonexistent/quillory-dot"},
        {"answers nothing", "/bin/true"},
        {"fails", "/bin/false"},
        {"not a program", QuilloryTest::fixturesFolder()},
    };
    // Laid out before any helper path is set, as the reference that each fallback must match
    // exactly.
    DotLayoutResult expected = inProcess(plan);
    ASSERT_TRUE(expected.succeeded);
    for (const auto& c : cases) {
        DotHelperOutcome outcome;
        // The direct call shows the failure itself, with no fallback; the stoppable run further
        // down has to hide the same failure behind an in-process layout.
        EXPECT_FALSE(inHelper(c.helper, plan, outcome).succeeded) << c.name;
        EXPECT_EQ(outcome, DotHelperOutcome::Unavailable) << c.name;
        setDotHelperPath(c.helper);
        // Fresh for each case, so that a layout left from the previous helper cannot pass for this
        // one.
        DotLayoutResult result;
        GraphvizThread::queue().addOperation([&] { result = runStoppableDotLayout(plan); })->waitUntilFinished();
        // Cleared before the comparison, so a mismatch cannot leave the bad path set for later
        // runs.
        setDotHelperPath({});
        expectSameLayout(result, expected, c.name);
    }
}

TEST(DotLayoutProcess, AnswersThatAreNotWholeLayoutsAreRefused)
{
    DotGraph graph;
    graph.nodes = {{1, {239, 47}}, {2, {239, 47}}};
    graph.links = {{0, 1}};
    DotLayoutResult laidOut = inProcess(graph);
    ASSERT_TRUE(laidOut.succeeded);
    const std::string answer = writeDotLayoutResult(laidOut);
    DotLayoutResult read;
    // The reader is told how many nodes and links to expect, here 2 and 1, and refuses an answer
    // made for other counts.
    ASSERT_TRUE(readDotLayoutResult(answer, 2, 1, read));
    expectSameLayout(read, laidOut, "read back");

    // Changes the first match only. If the text to replace is absent, the expectation fails at
    // once, so a change in the format cannot quietly turn a damaged case into an undamaged one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = answer;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The number cases insert a token in front of the real ones: "contents " becomes "contents x
    // ", which puts a word where the first number belongs. "piece " with its space does not match
    // "pieces 1", so the huge point count lands on the first piece and not on the piece count.
    const struct {
        const char* name;
        std::string text;
        size_t nodes, links;
    } cases[] = {
        {"empty", "", 2, 1},
        {"cut short", answer.substr(0, answer.size() / 2), 2, 1},
        {"without its end", replaced("end", ""), 2, 1},
        {"a token after the end", answer + "x", 2, 1},
        {"other node count", answer, 3, 1},
        {"other link count", answer, 2, 2},
        {"another header", replaced("dot-layout-1", "dot-layout-2"), 2, 1},
        {"a word for a number", replaced("contents ", "contents x "), 2, 1},
        {"not a number", replaced("contents ", "contents nan "), 2, 1},
        {"infinite", replaced("contents ", "contents inf "), 2, 1},
        {"a huge piece count", replaced("pieces 1", "pieces 99999999999"), 2, 1},
        {"a huge point count", replaced("piece ", "piece 4000000000 "), 2, 1},
        {"an arrow flag of 2", replaced("piece 4 1", "piece 4 2"), 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readDotLayoutResult(c.text, c.nodes, c.links, read)) << c.name;
    // A failed layout is still a whole answer: reading it succeeds, and only the succeeded flag
    // reports the failure.
    EXPECT_TRUE(readDotLayoutResult("dot-layout-1\nfailed\nend\n", 2, 1, read));
    EXPECT_FALSE(read.succeeded);

    DotGraph back;
    std::string engine;
    EXPECT_TRUE(readDotGraph(writeDotGraph(graph, "dot"), back, engine));
    EXPECT_EQ(engine, "dot");
    // The refusal is expected from the reader, which has to check the engine name whatever the
    // writer let through.
    EXPECT_FALSE(readDotGraph(writeDotGraph(graph, "dot;rm"), back, engine)) << "engine names are plain words";
    DotGraph outside = graph;
    // Two nodes have the indices 0 and 1, so 2 is the first one outside.
    outside.links.push_back({0, 2});
    EXPECT_FALSE(readDotGraph(writeDotGraph(outside, "dot"), back, engine)) << "a link outside the nodes";
}

// A large layout cancelled on the one Graphviz thread holds the next small
// run back no longer than the helper takes to be killed.
TEST(DotLayoutProcess, ACancelledLargeLayoutHoldsTheNextRunBackBriefly)
{
    setDotHelperPath(QuilloryTest::dotHelperFile());
    DotGraph small;
    small.nodes = {{1, {239, 47}}, {2, {239, 47}}, {3, {239, 47}}};
    small.links = {{0, 1}, {1, 2}};
    auto smallStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(inProcess(small).succeeded);
    // The baseline for the limit at the end; it includes the queueing as well as the layout.
    double smallMilliseconds = millisecondsSince(smallStart);

    DotGraph large = QuilloryTest::crossLinkedDotPlan(1000);
    // Atomic because the Graphviz thread sets it while this thread polls it.
    std::atomic<bool> started{false};
    DotLayoutResult largeResult;
    // Declared before it is assigned so that the body can ask its own operation whether it was
    // cancelled. Capturing by reference also avoids an operation that owns itself.
    std::shared_ptr<Platform::Operation> largeRun;
    largeRun = std::make_shared<Platform::Operation>([&] {
        started = true;
        largeResult = runStoppableDotLayout(large, [&] { return largeRun->isCancelled(); });
    });
    GraphvizThread::queue().addOperation(largeRun);
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Time for the large run to get well into its layout; the check after it makes sure that the
    // cancel hits work still in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(largeRun->isFinished()) << "the large layout should still run";

    auto cancelTime = std::chrono::steady_clock::now();
    largeRun->cancel();
    DotLayoutResult smallResult;
    // Queued behind the cancelled run on the same thread, so its finish time includes however long
    // the large run takes to let go. Waiting for it also means largeResult is no longer being
    // written when it is read below.
    GraphvizThread::queue().addOperation([&] { smallResult = runStoppableDotLayout(small); })->waitUntilFinished();
    double delay = millisecondsSince(cancelTime);
    setDotHelperPath({});
    std::printf("3-task run alone: %.1f ms; finished %.1f ms after cancelling a 1000-task run\n", smallMilliseconds,
                delay);
    EXPECT_TRUE(smallResult.succeeded);
    EXPECT_FALSE(largeResult.succeeded);
    // Scales with the machine but never drops below 250 ms: a small run of 12 ms allows 250 ms,
    // one of 40 ms allows 400 ms.
    EXPECT_LT(delay, std::max(10 * smallMilliseconds, 250.0)) << "the large layout was not stopped";
}
