// One commit completing or reopening a task of the 10,000-task database
// (BenchModel.h: 20 lists, one tag) seen by the sidebar in a window: its
// fixed items, list and tag items follow their containers, every badge is
// current after the commit and the "UpdateUserInterface" that follows it;
// beside the same commit with only the containers the sidebar follows live,
// and with no sidebar at all.
// Run interleaved (--benchmark_enable_random_interleaving=true) with
// repetitions, as the machine is shared.

#include "../BenchModel.h"
#include "BenchOffscreen.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

struct Model {
    std::unique_ptr<MainDataProvider> facade;
    std::vector<Task*> tasks;
};

Model* makeModel()
{
    auto* m = new Model();
    m->facade = QuilloryBench::noDataFacade();
    MainDataProvider& f = *m->facade;
    std::vector<TaskList*> lists;
    for (int i = 0; i < QuilloryBench::kLists; ++i) {
        ListWrapper* list = f.createNewList();
        list->setTitle(u"List " + std::u16string(1, char16_t(u'A' + i)));
        lists.push_back(list->list());
    }
    TagWrapper* tag = f.createNewTag();
    tag->setTitle(u"errand");
    m->tasks = QuilloryBench::fillTaskDatabase(f.dataManager(), lists, tag->tag(), [&f] { return f.commitChanges(); });
    return m;
}

// The two databases are alike; each keeps what was made over it.
Model& sidebarModel()
{
    static Model* m = makeModel();
    return *m;
}

Model& bareModel()
{
    static Model* m = makeModel();
    return *m;
}

struct ShownSidebar {
    ObjPtr<Kit::Window> window;
    ObjPtr<SidebarViewController> sidebar;

    explicit ShownSidebar(MainDataProvider* facade)
    {
        Kit::Application::shared();
        window = adopt(new Kit::Window({100, 100, 240, 2000}));
        window->makeKeyAndOrderFront();
        sidebar = adopt(new SidebarViewController());
        sidebar->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(sidebar->view());
        sidebar->setDatabase(facade);
        window->layoutIfNeeded();
        QCoreApplication::processEvents();
    }
    ~ShownSidebar()
    {
        sidebar->view()->removeFromSuperview();
        window->orderOut();
    }

    // Every badge on screen shows its container's stored count.
    bool badgesCurrent() const
    {
        size_t shown = 0;
        for (Kit::CollectionViewItem* item : sidebar->collectionView()->visibleItems()) {
            auto* sidebarItem = static_cast<SidebarCollectionViewItem*>(item);
            TasksContainerWrapper* container = sidebarItem->node() ? sidebarItem->node()->container() : nullptr;
            if (!container)
                continue;
            ++shown;
            if (uint64_t(sidebarItem->badgeLabel()->value()) != container->persistentObjectsCount())
                return false;
        }
        return shown >= size_t(QuilloryBench::kLists);
    }
};

void completeRounds(benchmark::State& state, Model& m, const std::function<void()>& after)
{
    int round = 0;
    for (auto _ : state) {
        // Every other round puts the task back, so that the lists keep their
        // sizes however many rounds run.
        Task* task = m.tasks[size_t(1 + 7 * (round++ / 2)) % m.tasks.size()];
        task->setComplete(!task->isComplete());
        if (!m.facade->commitChanges())
            std::abort();
        after();
    }
}

void BM_SidebarCommitCompleteTask(benchmark::State& state)
{
    Model& m = sidebarModel();
    ShownSidebar shown(m.facade.get());
    completeRounds(state, m, [] {
        // As the application delegate posts it once the commit's notifications are delivered.
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
    });
    if (!shown.badgesCurrent())
        state.SkipWithError("a badge is not current");
}
BENCHMARK(BM_SidebarCommitCompleteTask)->Unit(benchmark::kMillisecond);

// The containers the sidebar follows, live without the sidebar: every
// list's tasks, the eight fixed views' tasks and the graphs of the four
// that come and go.
Model& containersModel()
{
    static Model* m = makeModel();
    return *m;
}

void BM_SidebarCommitCompleteTaskContainersOnly(benchmark::State& state)
{
    Model& m = containersModel();
    MainDataProvider& f = *m.facade;
    std::vector<ObjPtr<ObjectWrapper>> lists;
    for (uint64_t i = 0; i < f.containerLists()->objectsCount(); ++i)
        if (auto list = f.containerLists()->objectAtIndex(i); auto* wrapper = dynamic_cast<ListWrapper*>(list.get())) {
            wrapper->container()->persistentObjectsCount();
            lists.push_back(list);
        }
    for (TasksContainerWrapper* c :
         {f.containerActualTasks(), f.containerCompleteTasks(), f.containerOverdueTasks(), f.containerCircleTasks(),
          f.containerDueToday(), f.containerDueSoon(), f.containerAnytime(), f.containerDelegatedTasks()})
        c->persistentObjectsCount();
    for (TaskGraphContainerWrapper* g : {f.graphContainerCompleted(), f.graphContainerOverdue(),
                                         f.graphContainerCircles(), f.graphContainerDelegated()})
        benchmark::DoNotOptimize(g);
    completeRounds(state, m, [] {});
}
BENCHMARK(BM_SidebarCommitCompleteTaskContainersOnly)->Unit(benchmark::kMillisecond);

// Baseline: the same commit, no sidebar.
void BM_SidebarCommitCompleteTaskBare(benchmark::State& state) { completeRounds(state, bareModel(), [] {}); }
BENCHMARK(BM_SidebarCommitCompleteTaskBare)->Unit(benchmark::kMillisecond);

} // namespace
