// The list tab over one list of 10,000 tasks: scrolling it 200 steps and
// painting what shows at each step, beside a plain QPainter loop drawing the
// same rows (fill, box, title, separator) into the same image, each with
// its frames' p95 against the 16 ms budget; and one commit renaming a task
// in sight seen by the list (commit, "UpdateUserInterface", the next frame
// the window paints) beside the same commit with no list.
// Run interleaved (--benchmark_enable_random_interleaving=true) with
// repetitions, as the machine is shared.
#include "BenchFrames.h"
#include "BenchOffscreen.h"
#include "../BenchModel.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

constexpr int kTasks = 10000;
constexpr double kWidth = 900, kHeight = 700;
constexpr int kSteps = 200;
constexpr double kStep = 37;

struct ListModel {
    std::unique_ptr<MainDataProvider> facade;
    ObjPtr<ListWrapper> list;
    std::vector<ObjPtr<TaskWrapper>> tasks;
};

ListModel* makeListModel()
{
    auto* m = new ListModel();
    m->facade = QuilloryBench::noDataFacade();
    m->list = m->facade->createNewList();
    m->list->setTitle(u"Long list");
    for (int i = 0; i < kTasks; ++i) {
        TaskWrapper* task = m->facade->createNewTaskInList(m->list.get());
        std::string title = "Task number " + std::to_string(i) + " of the long list";
        task->setTitle(std::u16string(title.begin(), title.end()));
        m->tasks.emplace_back(task);
    }
    if (!m->facade->commitChanges())
        std::abort();
    return m;
}

// Each benchmark keeps the model made over it.
ListModel& shownModel()
{
    static ListModel* m = makeListModel();
    return *m;
}
ListModel& bareModel()
{
    static ListModel* m = makeListModel();
    return *m;
}

void postUpdateUserInterface()
{
    Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                       Kit::Application::shared());
}

struct ShownList {
    ObjPtr<Kit::Window> window;
    ObjPtr<TaskListViewController> controller;
    ObjPtr<ListContainerNode> node;
    QImage image{int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied};

    explicit ShownList(ListModel& m)
    {
        Kit::Application::shared();
        window = adopt(new Kit::Window({100, 100, kWidth, kHeight}));
        window->makeKeyAndOrderFront();
        controller = adopt(new TaskListViewController());
        controller->setDatabase(m.facade.get());
        controller->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(controller->view());
        window->layoutIfNeeded();
        node = adopt(new ListContainerNode(m.list.get()));
        node->container()->lockUI();
        controller->setSource(node.get());
        window->layoutIfNeeded();
        QCoreApplication::processEvents();
    }
    ~ShownList()
    {
        controller->setSource(nullptr);
        node->container()->unlockUI();
        controller->view()->removeFromSuperview();
        window->orderOut();
    }
    void paint()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QTransform toDevice(1, 0, 0, -1, 0, kHeight);
        Kit::ViewPainter(painter, nullptr).paint(controller->view(), toDevice, image.rect(), image.rect());
    }
    // What the views marked for display, painted by the window into its
    // backing store as the window system's next frame would.
    void paintNextFrame()
    {
        window->layoutIfNeeded();
        QCoreApplication::sendPostedEvents(window->host(), QEvent::UpdateRequest);
    }
    void step()
    {
        Kit::ScrollView* scroll = controller->scrollView();
        Kit::ClipView* clip = scroll->contentView();
        if (clip->bounds().maxY() >= controller->tableView()->frame().height())
            clip->scrollToPoint({0, 0});
        else
            scroll->scrollBy(0, kStep);
        scroll->layoutSubtreeIfNeeded();
    }
};

void BM_TaskListScrollAndPaint200Steps(benchmark::State& state)
{
    ShownList shown(shownModel());
    KitBench::timeFrames(state, kSteps, [&] {
        shown.step();
        shown.paint();
    });
    state.counters["rows"] = double(shown.controller->tableView()->numberOfRows());
}
BENCHMARK(BM_TaskListScrollAndPaint200Steps)->Unit(benchmark::kMillisecond);

// Baseline: the same rows' fill, box, title and separator drawn straight
// onto an image of the same size, the rows in sight found by their tops.
void BM_PlainPainterTaskRows200Steps(benchmark::State& state)
{
    const double rowHeight = TaskListViewConstants::rowHeight + 1;
    std::vector<QString> titles;
    for (int i = 0; i < kTasks; ++i)
        titles.push_back(QString::fromStdString("Task number " + std::to_string(i) + " of the long list"));
    QFont font = TaskListViewConstants::titleFont().qFont();
    QImage image(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    const QColor fill = TaskListViewConstants::rowBackgroundColor().qColor();
    const QColor separator = TaskListViewConstants::separatorColor().qColor();
    const double total = 32 + rowHeight * kTasks;
    double top = 0;
    KitBench::timeFrames(state, kSteps, [&] {
        top = top + kHeight >= total ? 0 : std::min(top + kStep, total - kHeight);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        int first = std::max(0, int((top - 32) / rowHeight));
        for (int row = first; row < kTasks && 32 + row * rowHeight < top + kHeight; ++row) {
            double y = 32 + row * rowHeight - top;
            painter.fillRect(QRectF(0, y, kWidth, rowHeight), fill);
            painter.setPen(QPen(Qt::gray, 1));
            painter.drawEllipse(QRectF(75, y + 15, 16, 16));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(96, y + 15, kWidth - 96 - 200, rowHeight - 30), Qt::TextWordWrap, titles[row]);
            painter.fillRect(QRectF(96, y + rowHeight - 1, kWidth - 96 - 140, 1), separator);
        }
    });
}
BENCHMARK(BM_PlainPainterTaskRows200Steps)->Unit(benchmark::kMillisecond);

// The tasks of the rows in sight at the top of the list.
constexpr int kRenamedTasks = 12;

void renameRounds(benchmark::State& state, ListModel& m, const std::function<void()>& after)
{
    // Kept across repetitions: every round's title is new, so every commit writes.
    static int round = 0;
    for (auto _ : state) {
        TaskWrapper* task = m.tasks[size_t(round % kRenamedTasks)].get();
        std::string title = "Renamed " + std::to_string(round++);
        task->setTitle(std::u16string(title.begin(), title.end()));
        if (!m.facade->commitChanges())
            std::abort();
        after();
    }
}

// Counts the pixels the window paints.
class PaintedPixels : public QObject {
public:
    explicit PaintedPixels(QWidget* host) : _host(host) { host->installEventFilter(this); }
    ~PaintedPixels() override { _host->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += double(r.width()) * r.height();
        return false;
    }
    double pixels = 0;

private:
    QWidget* _host;
};

// From the commit to the end of the next frame; each round's rename must be painted.
void BM_CommitSeenByTheTaskList(benchmark::State& state)
{
    ShownList shown(shownModel());
    shown.paintNextFrame();
    PaintedPixels painted(shown.window->host());
    double before = 0;
    renameRounds(state, shownModel(), [&] {
        postUpdateUserInterface();
        shown.paintNextFrame();
        if (painted.pixels == before)
            state.SkipWithError("a rename in sight painted nothing");
        before = painted.pixels;
    });
    state.counters["painted_px"] = benchmark::Counter(painted.pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CommitSeenByTheTaskList)->Unit(benchmark::kMillisecond);

void BM_BareCommitOfTheTaskList(benchmark::State& state)
{
    renameRounds(state, bareModel(), [] { postUpdateUserInterface(); });
}
BENCHMARK(BM_BareCommitOfTheTaskList)->Unit(benchmark::kMillisecond);

} // namespace
