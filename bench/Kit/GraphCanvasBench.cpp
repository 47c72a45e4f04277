// The graph canvas over a list planned as people plan (chains, fans, small
// diamonds) with a tenth of its tasks unlinked, at 1,000 and 10,000 tasks:
// - applying a finished layout (group views, placement, the cards near
//   sight), beside a plain loop that frames one view per task at its place;
// - scrolling 200 steps and painting what shows at each step, beside a
//   plain QPainter loop drawing the same cards and curves into the same
//   image (each reports its frame times' p95 against the 16 ms budget);
// - one task completed and seen by the canvas (the commit to the end of the
//   next paint), beside the same commit on the same list with no views;
// - hit testing per pointer move (the card, else the link, under 1,000
//   points over the canvas), beside a scan of every card's rectangle.
#include "../BenchModel.h"
#include "BenchFrames.h"
#include "BenchOffscreen.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"
#include "support/GraphCanvasSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kViewWidth = 1100, kViewHeight = 760;
constexpr int kSteps = 200;
constexpr double kStep = 37;
constexpr int kPlanSize = 30;

// One list of `count` tasks: nine projects in ten linked by their plans.
struct PlannedList {
    std::unique_ptr<MainDataProvider> facade;
    ListWrapper* list = nullptr;
    std::vector<TaskWrapper*> tasks;

    explicit PlannedList(int count)
    {
        facade = QuilloryBench::noDataFacade();
        list = facade->createNewList();
        list->setTitle(u"Projects");
        for (int i = 0; i < count; ++i) {
            TaskWrapper* made = facade->createNewTaskInList(list);
            std::string title = "Task " + std::to_string(i) + (i % 3 ? "" : " with a longer title to wrap");
            made->setTitle(std::u16string(title.begin(), title.end()));
            tasks.push_back(made);
        }
        for (int first = 0, project = 0; first + kPlanSize <= count; first += kPlanSize, ++project) {
            if (project % 10 == 9)
                continue; // unlinked
            for (auto [s, t] : QuilloryBench::plan(kPlanSize, unsigned(first)))
                if (s < kPlanSize && t < kPlanSize)
                    facade->createNewEdge(tasks[size_t(first + s)], tasks[size_t(first + t)]);
        }
        if (!facade->commitChanges())
            std::abort();
    }
};

// The planned list shown on a canvas in a scroll view, laid out.
struct CanvasScene {
    PlannedList data;
    GraphCanvasTest::ScrolledCanvas shown{{kViewWidth, kViewHeight}};
    GraphCanvasTest::CardMakingDelegate delegate;
    ZFoundation::ObjPtr<ListContainerNode> node;

    explicit CanvasScene(int count) : data(count)
    {
        Kit::Application::shared();
        shown.canvas->setDelegate(&delegate);
        node = ZFoundation::adopt(new ListContainerNode(data.list));
        shown.canvas->setSource(node.get());
        if (!Platform::RunLoop::main()->runUntil([&] { return shown.canvas->applied >= 1; }, 600))
            std::abort();
        shown.canvas->layoutSubtreeIfNeeded();
    }
    void step()
    {
        Kit::ClipView* clip = shown.scroll->contentView();
        if (clip->bounds().maxY() >= shown.canvas->frame().height())
            clip->scrollToPoint({0, 0});
        else
            shown.scroll->scrollBy(0, kStep);
        shown.scroll->layoutSubtreeIfNeeded();
    }
    void paint(QImage& image)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QTransform toDevice(1, 0, 0, -1, 0, kViewHeight);
        Kit::ViewPainter(painter, nullptr).paint(shown.scroll.get(), toDevice, image.rect(), image.rect());
    }
};

CanvasScene& canvasScene(int count)
{
    static std::map<int, std::unique_ptr<CanvasScene>> scenes;
    auto& scene = scenes[count];
    if (!scene)
        scene = std::make_unique<CanvasScene>(count);
    return *scene;
}

void BM_CanvasApplyLayout(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    std::shared_ptr<GraphLayout> layout = scene.shown.canvas->graphLayout();
    for (auto _ : state)
        scene.shown.canvas->show(layout);
    state.counters["groups"] = double(layout->orderedGroups().size());
    state.counters["cards_made"] = double(scene.delegate.madeInAll);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasApplyLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: one plain view per task, framed at its group's origin plus its
// laid-out frame and kept as a subview of one parent.
void BM_PlainFrameEveryTask(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    std::shared_ptr<GraphLayout> layout = scene.shown.canvas->graphLayout();
    const auto vertices = layout->allVertices();
    auto parent = ZFoundation::adopt(new Kit::View());
    std::vector<ZFoundation::ObjPtr<Kit::View>> views;
    for (size_t i = 0; i < vertices.size(); ++i) {
        views.push_back(ZFoundation::adopt(new Kit::View()));
        parent->addSubview(views.back().get());
    }
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 1 : 0; // a frame that changes, as a new layout's does
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Kit::Point origin = vertices[i]->group()->origin();
            views[i]->setFrame(vertices[i]->frame().offsetBy(origin.x + shift, origin.y));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainFrameEveryTask)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CanvasScrollAndPaint200Steps(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    QImage image(int(kViewWidth), int(kViewHeight), QImage::Format_ARGB32_Premultiplied);
    size_t attached = 0;
    KitBench::timeFrames(state, kSteps, [&] {
        scene.step();
        scene.paint(image);
        attached = std::max(attached, scene.shown.canvas->subviews().size());
    });
    state.counters["subviews_max"] = double(attached);
}
BENCHMARK(BM_CanvasScrollAndPaint200Steps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: the cards and links in sight found by a scan of their boxes, and
// each card's shadowed rounded box, check circle and wrapped title, each
// link's curve and arrowhead drawn straight onto the same image.
void BM_PlainPainterGraph200Steps(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    std::shared_ptr<GraphLayout> layout = scene.shown.canvas->graphLayout();
    struct Card {
        QRectF box;
        QString title;
    };
    struct Curve {
        QRectF bounds;
        QPainterPath path;
        QPainterPath arrow;
    };
    std::vector<Card> cards;
    for (const auto& vertex : layout->allVertices()) {
        const Kit::Point origin = vertex->group()->origin();
        const Kit::Rect box = vertex->frame().offsetBy(origin.x, origin.y);
        ZFoundation::ObjPtr<TaskWrapper> task = scene.shown.canvas->taskOfVertex(*vertex);
        cards.push_back({QRectF(box.minX(), box.minY(), box.width(), box.height()),
                         QString::fromStdU16String(task ? task->title() : u"")});
    }
    std::vector<Curve> curves;
    for (const auto& edge : layout->allEdges()) {
        if (!edge->path())
            continue;
        const Kit::Point origin = edge->group()->origin();
        const Kit::Size offset = edge->parentOffset();
        QTransform move = QTransform::fromTranslate(origin.x + offset.width, origin.y + offset.height);
        const Kit::Rect bounds = edge->boundingRect().offsetBy(origin.x, origin.y);
        curves.push_back({QRectF(bounds.minX(), bounds.minY(), bounds.width(), bounds.height()),
                          move.map(edge->path()->toQPainterPath()),
                          edge->tailArrowPath() ? move.map(edge->tailArrowPath()->toQPainterPath()) : QPainterPath()});
    }
    QFont font = GraphViewConstants::titleFont().qFont();
    const QColor fill(255, 255, 255), shadow(0, 0, 0, 19), circle(150, 150, 150), text(20, 20, 20), line(150, 150, 160);
    QImage image(int(kViewWidth), int(kViewHeight), QImage::Format_ARGB32_Premultiplied);
    const double height = scene.shown.canvas->frame().height();
    double top = 0;
    KitBench::timeFrames(state, kSteps, [&] {
        top = top + kViewHeight >= height ? 0 : std::min(top + kStep, height - kViewHeight);
        const QRectF visible(0, top, kViewWidth, kViewHeight);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.translate(0, -top);
        for (const Curve& curve : curves) {
            if (!curve.bounds.intersects(visible))
                continue;
            painter.strokePath(curve.path, QPen(line, 2));
            painter.strokePath(curve.arrow, QPen(line, 2));
        }
        for (const Card& card : cards) {
            if (!card.box.intersects(visible))
                continue;
            QPainterPath shape;
            shape.addRoundedRect(card.box, 6, 6);
            painter.fillPath(shape.translated(0, 2), shadow);
            painter.fillPath(shape, fill);
            painter.setPen(QPen(circle, 1));
            painter.drawEllipse(QRectF(card.box.x() + 8, card.box.y() + 13, 16, 16));
            painter.setPen(text);
            painter.drawText(card.box.adjusted(32, 12, -8, -8), Qt::TextWordWrap, card.title);
        }
    });
}
BENCHMARK(BM_PlainPainterGraph200Steps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Pointer positions spread over the whole canvas, the same for every run.
std::vector<Kit::Point> pointerPositions(const CanvasScene& scene, int count)
{
    std::mt19937 random(74);
    const Kit::Rect canvas = scene.shown.canvas->bounds();
    std::vector<Kit::Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({std::uniform_real_distribution<double>(0, canvas.width())(random),
                          std::uniform_real_distribution<double>(0, canvas.height())(random)});
    return points;
}

constexpr int kPointerMoves = 1000;

// What one pointer move asks: the card under the pointer, else the link.
void BM_CanvasHitTest(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    const std::vector<Kit::Point> points = pointerPositions(scene, kPointerMoves);
    int hits = 0;
    for (auto _ : state)
        for (Kit::Point point : points) {
            if (scene.shown.canvas->vertexAtPoint(point) || scene.shown.canvas->edgeAtPoint(point))
                ++hits;
        }
    state.counters["hits_per_pass"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kPointerMoves);
}
BENCHMARK(BM_CanvasHitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: a scan of every card's rectangle for the same points.
void BM_LinearScanOfCardRects(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    const std::vector<Kit::Point> points = pointerPositions(scene, kPointerMoves);
    std::vector<Kit::Rect> boxes;
    for (const auto& vertex : scene.shown.canvas->graphLayout()->allVertices())
        boxes.push_back(vertex->frame().offsetBy(vertex->group()->origin().x, vertex->group()->origin().y));
    int hits = 0;
    for (auto _ : state)
        for (Kit::Point point : points)
            for (const Kit::Rect& box : boxes)
                if (Kit::pointInRect(point, box)) {
                    ++hits;
                    break;
                }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kPointerMoves);
}
BENCHMARK(BM_LinearScanOfCardRects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A task whose card shows, completed and uncompleted in turn.
TaskWrapper* shownTask(CanvasScene& scene)
{
    for (TaskWrapper* task : scene.data.tasks)
        if (auto frame = scene.shown.canvas->vertexViewFrame(task);
            frame && Kit::rectsIntersect(*frame, scene.shown.canvas->visibleCanvasRect()))
            return task;
    return scene.data.tasks.front();
}

void BM_CanvasSeesOneCompletedTask(benchmark::State& state)
{
    CanvasScene& scene = canvasScene(int(state.range(0)));
    // In a window, whose next paint covers only what the change made dirty.
    auto window = ZFoundation::adopt(new Kit::Window({0, 0, kViewWidth, kViewHeight}));
    window->contentView()->addSubview(scene.shown.scroll.get());
    window->makeKeyAndOrderFront();
    QCoreApplication::processEvents();
    scene.shown.scroll->contentView()->scrollToPoint({0, 0});
    QCoreApplication::processEvents();
    TaskWrapper* task = shownTask(scene);
    double committing = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto before = scene.shown.canvas->currentLayoutContext();
        task->setComplete(!task->isComplete());
        if (!scene.data.facade->commitChanges())
            std::abort();
        runs += scene.shown.canvas->currentLayoutContext() != before;
        committing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        QCoreApplication::processEvents(); // the paint
    }
    // The part of the time the commit and its observers take.
    state.counters["commit_ms"] = committing / double(state.iterations());
    state.counters["layout_runs"] = double(runs) / double(state.iterations());
    state.counters["cards_made"] = double(scene.delegate.madeInAll);
    scene.shown.scroll->removeFromSuperview();
    window->orderOut();
}
BENCHMARK(BM_CanvasSeesOneCompletedTask)->Arg(1000)->Unit(benchmark::kMillisecond);

// Baseline: the same change and commit on the same list, with no views.
void BM_BareCompletedTaskCommit(benchmark::State& state)
{
    static PlannedList bare(int(state.range(0)));
    TaskWrapper* task = bare.tasks.front();
    for (auto _ : state) {
        task->setComplete(!task->isComplete());
        if (!bare.facade->commitChanges())
            std::abort();
    }
}
BENCHMARK(BM_BareCompletedTaskCommit)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same commit with the list's graph container kept up to date (what
// the canvas observes), and no views: the model's part of the canvas's cost.
void BM_ContainerCompletedTaskCommit(benchmark::State& state)
{
    static PlannedList data(int(state.range(0)));
    static auto node = ZFoundation::adopt(new ListContainerNode(data.list));
    TaskGraphContainerWrapper* container = node->graphContainer();
    if (!container || container->isEmpty())
        std::abort();
    TaskWrapper* task = data.tasks.front();
    for (auto _ : state) {
        task->setComplete(!task->isComplete());
        if (!data.facade->commitChanges())
            std::abort();
    }
}
BENCHMARK(BM_ContainerCompletedTaskCommit)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
