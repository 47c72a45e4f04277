// The graph layout's per-task and per-link costs at 10,000 tasks: measuring
// every title at the vertex width, and the hit-test outline and hit test of
// every link path, each beside Qt doing the same directly.
//
// The directed-path reduction on zigzags (links alternating direction) of
// 1,000, 4,000 and 16,000 tasks, beside a plain walk along the same graph's
// edge tables, whose growth is the input's own. The clusterizer's copy of
// the graph is made outside the timing.
#include "BenchOffscreen.h"
#include "Layout/AttributedStringGeometry.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/Clusterizer.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Platform/Kit/Application.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cfloat>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times three jobs of a graph layout: title heights, link outlines with their hit tests, and the
// reduction of directed paths. Titles and links come from fixed-seed generators and stay in
// function-local statics, so the two sides of a comparison read the same list. The hit tests build
// on the links: a flattened link becomes an outline, and the probe with the same index is tested
// against that outline alone. The zigzag graph is instead built for each benchmark run, since its
// size is the benchmark's argument.
constexpr int kCount = 10000;
constexpr double kTitleWidth = 151;
// Full width of the stroke, not its reach to one side: Qt's stroker puts 3 on either side of the
// line.
constexpr double kHitWidth = 6;

const std::vector<std::u16string>& titles()
{
    static const std::vector<std::u16string> list = [] {
        static const char16_t* words[] = {u"call", u"the", u"supplier", u"about", u"delivery", u"of", u"new",
                                          u"chairs", u"review", u"budget", u"draft", u"plan", u"for", u"spring"};
        // The seed is fixed, so each run measures the same titles; changing it, the word list or
        // the order of the draws gives timings that can't be compared with earlier ones.
        std::mt19937 random(7);
        std::vector<std::u16string> out;
        for (int i = 0; i < kCount; ++i) {
            std::u16string title;
            // The word count is drawn once, in the loop's initialiser, and lies between 2 and 11:
            // a draw ending in 7 gives 2 + 7 = 9 words. Short and long titles thus mix lines that
            // fit the width with ones that wrap.
            for (int w = 0, n = 2 + int(random() % 10); w < n; ++w)
                title += (w ? u" " : u"") + std::u16string(words[random() % std::size(words)]);
            out.push_back(title);
        }
        return out;
    }();
    return list;
}

Kit::Font titleFont()
{
    // Qt needs its application object before fonts are used, so the shared application is asked
    // for first.
    Kit::Application::shared();
    return Kit::Font::systemFont(13);
}

void BM_MeasureTitles(benchmark::State& state)
{
    Kit::Font font = titleFont();
    // The attributed strings are built ahead of the timed loop, which leaves the height
    // calculation as the measured work.
    std::vector<Kit::AttributedString> strings;
    for (const std::u16string& title : titles())
        strings.emplace_back(title, font);
    for (auto _ : state)
        for (const Kit::AttributedString& s : strings)
            benchmark::DoNotOptimize(geom_heightForWidth(s, kTitleWidth));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MeasureTitles)->Unit(benchmark::kMillisecond);

// Baseline: Qt's font metrics on the same titles and width.
void BM_MeasureTitles_QFontMetrics(benchmark::State& state)
{
    QFontMetricsF metrics(titleFont().qFont());
    // Conversion from UTF-16 to QString happens here, outside the timing. In the loop the
    // rectangle's height of 1e6 leaves the width as the one limit that makes a title wrap.
    std::vector<QString> strings;
    for (const std::u16string& title : titles())
        strings.push_back(QString::fromStdU16String(title));
    for (auto _ : state)
        for (const QString& s : strings)
            benchmark::DoNotOptimize(metrics.boundingRect(QRectF(0, 0, kTitleWidth, 1e6), Qt::TextWordWrap, s).height());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MeasureTitles_QFontMetrics)->Unit(benchmark::kMillisecond);

// Links as the dot layout gives them: a move and two curves, flattened.
const std::vector<Kit::BezierPath>& linkPaths()
{
    // Link i starts on a grid of 100 columns, 250 apart, with rows 120 apart: link 250 starts at x
    // = 50 * 250 = 12500, y = 2 * 120 = 240. Offsets stay within 60 to either side and y within
    // 110 below the start, so neighbouring links don't touch.
    static const std::vector<Kit::BezierPath> list = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> offset(-60, 60);
        std::vector<Kit::BezierPath> out;
        for (int i = 0; i < kCount; ++i) {
            double x = (i % 100) * 250.0, y = (i / 100) * 120.0;
            Kit::BezierPath path;
            path.moveTo({x, y});
            path.curveTo({x + offset(random), y + 60}, {x + offset(random), y + 20}, {x + offset(random), y + 40});
            path.curveTo({x + offset(random), y + 110}, {x + offset(random), y + 80}, {x + offset(random), y + 100});
            // Flattening here keeps its cost out of the outline and hit-test work, which then sees
            // straight segments.
            out.push_back(path.flattened());
        }
        return out;
    }();
    return list;
}

// The outline is made and destroyed for each link in turn, so allocating and freeing it is part of
// the time, as it is with Qt's stroker below.
void BM_LinkOutlines(benchmark::State& state)
{
    for (auto _ : state)
        for (const Kit::BezierPath& path : linkPaths())
            benchmark::DoNotOptimize(zx_strokePathWithWidth(path, kHitWidth));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LinkOutlines)->Unit(benchmark::kMillisecond);

// Baseline: Qt's stroker with square ends and mitred joints.
void BM_LinkOutlines_QPainterPathStroker(benchmark::State& state)
{
    // The flattened links are converted beforehand, so both strokers start from the same segments.
    std::vector<QPainterPath> paths;
    for (const Kit::BezierPath& path : linkPaths())
        paths.push_back(path.toQPainterPath());
    QPainterPathStroker stroker;
    stroker.setWidth(kHitWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    for (auto _ : state)
        for (const QPainterPath& path : paths)
            benchmark::DoNotOptimize(stroker.createStroke(path));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LinkOutlines_QPainterPathStroker)->Unit(benchmark::kMillisecond);

// One probe per link, half on the link and half beside it.
std::vector<Kit::Point> probes()
{
    std::vector<Kit::Point> out;
    for (int i = 0; i < kCount; ++i) {
        Kit::Point on = zx_pointAtPosition(linkPaths()[i], 0.5);
        // Odd links are probed on the link itself, even ones 5 to the right. Where a link runs
        // straight down, 5 is beyond the outline's half width of 3, so the test sees misses as
        // well as hits.
        out.push_back(i % 2 ? on : Kit::Point{on.x + 5, on.y});
    }
    return out;
}

void BM_LinkHitTest(benchmark::State& state)
{
    // Outlines and probes are prepared before timing and matched by index. An iteration makes
    // 10,000 tests, one per link, and not a search of all links for each point.
    std::vector<Kit::BezierPath> outlines;
    for (const Kit::BezierPath& path : linkPaths())
        outlines.push_back(zx_strokePathWithWidth(path, kHitWidth));
    std::vector<Kit::Point> points = probes();
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(outlines[i].containsPoint(points[i]));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LinkHitTest)->Unit(benchmark::kMillisecond);

// Baseline: the same outlines held as QPainterPaths.
void BM_LinkHitTest_QPainterPath(benchmark::State& state)
{
    // These come from the same stroking function as above and are then converted, so the shapes
    // agree and the containment test is what differs.
    std::vector<QPainterPath> outlines;
    for (const Kit::BezierPath& path : linkPaths())
        outlines.push_back(zx_strokePathWithWidth(path, kHitWidth).toQPainterPath());
    std::vector<Kit::Point> points = probes();
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(outlines[i].contains(QPointF(points[i].x, points[i].y)));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LinkHitTest_QPainterPath)->Unit(benchmark::kMillisecond);

// Tasks 0..n-1, task i linked to i + 1 forwards when i is even.
ZFoundation::ObjPtr<ZDatabase::Graph> zigzag(int n)
{
    using namespace ZDatabase;
    auto graph = ZFoundation::adopt((new Graph())->initInMemory());
    // Plain pointers used to link the tasks below. They outlast the local owner in the loop
    // because the graph holds the added vertices, so they are good only as long as the graph is.
    std::vector<Vertex*> vertices;
    for (int i = 0; i < n; ++i) {
        auto vertex = ZFoundation::adopt(graph->createVertex(&Vertex::ownClass()));
        graph->addVertex(vertex.get());
        vertices.push_back(vertex.get());
    }
    // With n = 4 the links are 0 to 1, 2 to 1 and 2 to 3: even tasks only send links and odd tasks
    // only receive them, so no directed path is longer than one link. The bound i + 1 < n gives n
    // - 1 links, and none for a single task.
    for (int i = 0; i + 1 < n; ++i) {
        Vertex* s = vertices[i % 2 ? i + 1 : i];
        Vertex* t = vertices[i % 2 ? i : i + 1];
        graph->addEdge(ZFoundation::adopt(graph->createEdge(&Edge::ownClass(), s, t)).get());
    }
    return graph;
}

void BM_ZigzagPathReduction(benchmark::State& state)
{
    auto graph = zigzag(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The reduction works on the clusterizer's own copy, so each iteration needs a fresh one.
        // Creating and destroying it both fall in paused stretches; reusing it would time a graph
        // that is already reduced.
        state.PauseTiming();
        auto clusterizer = std::make_unique<Clusterizer>(graph.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(clusterizer->reduceDirectedPaths());
        state.PauseTiming();
        clusterizer.reset();
        state.ResumeTiming();
    }
    // The size given here is what Complexity() fits the times against. Sizes grow fourfold, so
    // linear work takes about 4 times as long from one to the next and quadratic work about 16
    // times.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ZigzagPathReduction)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// Baseline: from the first task to the last, each step looking up the
// current task's edges and taking the one not arrived along.
void BM_ZigzagPathReduction_PlainWalk(benchmark::State& state)
{
    using namespace ZDatabase;
    auto graph = zigzag(static_cast<int>(state.range(0)));
    Vertex* first = nullptr;
    {
        std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
        // An end of the chain has one link in total, an inner task two. Either end will do as the
        // start, and testing first before next() stops the search at the first one found.
        while (!first && vertices->next())
            if (graph->incomingEdgesCount(vertices->current()) + graph->outgoingEdgesCount(vertices->current()) == 1)
                first = vertices->current();
    }
    for (auto _ : state) {
        Vertex* at = first;
        Edge* arrived = nullptr;
        int64_t steps = 0;
        while (at) {
            Edge* next = nullptr;
            // Skipping the link just arrived along keeps the walk from turning back. At the start
            // arrived is null, so the single link is taken; at the far end nothing is left and the
            // walk stops.
            auto take = [&](Edge* edge) {
                if (edge != arrived)
                    next = edge;
            };
            // Both directions must be asked, since the links alternate: task 1 has two incoming
            // links and no outgoing one.
            graph->forEachIncomingEdge(at, take);
            graph->forEachOutgoingEdge(at, take);
            if (!next)
                break;
            arrived = next;
            // The other end may be source or target. From 0 the link 0 to 1 leads to its target 1;
            // from 1 the link 2 to 1 leads to its source 2. For 1,000 tasks this makes 999 steps.
            at = next->source() == at ? next->target() : next->source();
            ++steps;
        }
        benchmark::DoNotOptimize(steps);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ZigzagPathReduction_PlainWalk)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
