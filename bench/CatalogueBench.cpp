// The facade's container catalogue over a 10,000-task database (20 lists,
// links in projects of 30 planned as people plan, BenchPlans.h; a quarter
// complete, due dates from two weeks ago to two weeks ahead, some tasks
// delegated, placed and tagged):
// - building every container and graph of the catalogue and reading its
//   rows and vertices, beside
//   the same model containers built bare (no decorators, no wrappers);
// - one commit completing a task with the catalogue live and read after
//   it, beside the same commit with the bare containers live and with no
//   container at all;
// - one commit adding a link, deleting a task or retitling a task with the
//   catalogue live and read, each beside the same commit with no container;
// - a merge of 50 changes made on another device (40 tasks retitled, 10
//   completed or reopened) with the catalogue live and read, beside the
//   same merge with no container.

#include "BenchCatalogue.h"
#include "BenchModel.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"
#include "Model/ActualTasksContainer.h"
#include "Model/AllTasksContainer.h"
#include "Model/AnytimeTasksContainer.h"
#include "Model/Bridging/ContainerCatalogue.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/ActualTasksGraphContainer.h"
#include "Model/CircleTasksContainer.h"
#include "Model/CirclesGraphContainer.h"
#include "Model/CompleteTasksContainer.h"
#include "Model/DataManager.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/EntityContainers.h"
#include "Model/LocationManager.h"
#include "Model/OverdueTasksContainer.h"
#include "Model/OverdueTasksGraphContainer.h"
#include "Model/SearchResultsContainer.h"
#include "Model/Tag.h"
#include "Model/TaggedTasksContainer.h"
#include "Model/TaggedTasksGraphContainer.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TodayTasksContainer.h"
#include "Model/UpcomingTasksContainer.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTObject.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

using QuilloryBench::kLists;
using QuilloryBench::kTasks;
constexpr double kDay = 86400;

struct Model {
    std::unique_ptr<MainDataProvider> facade;
    std::vector<Task*> tasks;
    TagWrapper* tag = nullptr;
};

Model& model()
{
    static Model* made = [] {
        auto* m = new Model();
        m->facade = QuilloryBench::noDataFacade();
        MainDataProvider& f = *m->facade;
        std::vector<TaskList*> lists;
        for (int i = 0; i < kLists; ++i) {
            ListWrapper* list = f.createNewList();
            list->setTitle(u"List " + std::u16string(1, char16_t(u'A' + i)));
            lists.push_back(list->list());
        }
        m->tag = f.createNewTag();
        m->tag->setTitle(u"errand");
        double now = Platform::absoluteTimeNow();
        m->tasks = QuilloryBench::fillTaskDatabase(
            f.dataManager(), lists, m->tag->tag(), [&f] { return f.commitChanges(); },
            [&f, now](Task* task, int i) {
                // Each task has its wrapper, as when it is on screen.
                f.wrapperFactory()->wrapperForTask(task);
                if (i % 5 == 1) {
                    task->setDueDate(now + (i % 29 - 14) * kDay);
                    task->setHasDueDate(true);
                }
            });
        return m;
    }();
    return *made;
}

// Every container of the catalogue, built and read.
struct LiveCatalogue : QuilloryBench::LiveCatalogue {
    explicit LiveCatalogue(Model& m) : QuilloryBench::LiveCatalogue(m.facade.get(), m.tag) {}
};

// The same model containers, without decorators or wrappers.
struct BareContainers {
    std::vector<ObjPtr<ZFoundation::Container>> containers;
    std::vector<ObjPtr<ZDatabase::GraphContainer>> graphs;

    template <class C, class Init>
    void add(Init init)
    {
        auto container = adopt(new C());
        if (!init(container.get()))
            std::abort();
        containers.emplace_back(container);
    }

    explicit BareContainers(Model& m)
    {
        TaskPool* pool = m.facade->taskPool();
        DataManager* data = m.facade->dataManager();
        auto withPool = [pool](auto* c) { return c->initWithTaskPool(pool); };
        add<AllTasksContainer>(withPool);
        add<DelegatedTasksContainer>(withPool);
        add<ActualTasksContainer>([&](auto* c) {
            return c->initWithTaskPool(pool, data->locationManager()->activeLocationsContainer());
        });
        add<UpcomingTasksContainer>(withPool);
        add<TodayTasksContainer>(withPool);
        add<AnytimeTasksContainer>(withPool);
        add<CompleteTasksContainer>(withPool);
        add<CircleTasksContainer>(withPool);
        add<OverdueTasksContainer>(withPool);
        add<TaggedTasksContainer>([&](auto* c) { return c->initWithTag(m.tag->tag()); });
        add<SearchResultsContainer>([&](auto* c) {
            if (!c->initWithDatabase(data->database()))
                return false;
            c->setSearchString(adopt(ZFoundation::String::fromUTF8("task 1")).get());
            return true;
        });
        containers.emplace_back(data->tagsContainer());
        containers.emplace_back(data->delegatesContainer());
        containers.emplace_back(data->locationsContainer());
        containers.emplace_back(data->locationManager()->activeLocationsContainer());
        containers.emplace_back(data->listsContainer());
        addGraph<CirclesGraphContainer>(
            [&](auto* c) { return c->initWithSource(dynamic_cast<CircleTasksContainer*>(containers[7].get())); });
        addGraph<ActualTasksGraphContainer>([&](auto* c) {
            return c->initWithTaskPool(pool, data->locationManager()->activeLocationsContainer());
        });
        addGraph<DelegatedTasksGraphContainer>(withPool);
        addGraph<CompleteTasksGraphContainer>(withPool);
        addGraph<OverdueTasksGraphContainer>(withPool);
        addGraph<TodayTasksGraphContainer>(withPool);
        addGraph<UpcomingTasksGraphContainer>(withPool);
        addGraph<AnytimeGraphContainer>(withPool);
        addGraph<TaggedTasksGraphContainer>([&](auto* c) { return c->initWithTag(m.tag->tag(), pool); });
    }
    template <class C, class Init>
    void addGraph(Init init)
    {
        auto graph = adopt(new C());
        if (!init(graph.get()))
            std::abort();
        graphs.emplace_back(graph);
    }
    uint64_t read() const
    {
        uint64_t rows = 0;
        for (const auto& container : containers)
            rows += container->count();
        for (const auto& graph : graphs)
            rows += graph->vertexCount();
        return rows;
    }
};

template <class Live>
void build(benchmark::State& state)
{
    Model& m = model();
    uint64_t rows = 0;
    for (auto _ : state) {
        auto live = std::make_unique<Live>(m);
        rows = live->read();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        live.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

void BM_CatalogueBuild(benchmark::State& state) { build<LiveCatalogue>(state); }
BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMillisecond);

// Baseline: the same model containers, bare.
void BM_CatalogueBuildBareContainers(benchmark::State& state) { build<BareContainers>(state); }
BENCHMARK(BM_CatalogueBuildBareContainers)->Unit(benchmark::kMillisecond);

// One commit per round of one kind; `read` runs after each.
enum class CommitKind { Complete, AddLink, DeleteTask, Rename };

// Completes or reopens a task; links two incomplete tasks of different
// projects (from the lower number to the higher, as every link goes, so
// never a cycle; taken back outside the timing); deletes a task with its
// links; or retitles a task.
void commitRounds(benchmark::State& state, CommitKind kind, const std::function<uint64_t()>& read)
{
    Model& m = model();
    TaskPool* pool = m.facade->taskPool();
    ZDatabase::Database* db = m.facade->dataManager()->database();
    read();
    static int deleted = 0;
    int round = 0;
    for (auto _ : state) {
        ObjPtr<ZDatabase::Edge> link;
        switch (kind) {
        case CommitKind::Complete: {
            Task* task = m.tasks[size_t(1 + 7 * round) % m.tasks.size()];
            task->setComplete(!task->isComplete());
            break;
        }
        case CommitKind::AddLink: {
            Task* source = nullptr;
            Task* target = nullptr;
            for (size_t i = size_t(5 + 13 * round);; i += 31) {
                source = m.tasks[i % 3000];
                target = m.tasks[3000 + (i * 7) % 3000];
                if (!source->isComplete() && !target->isComplete() && !pool->areConnected(source, target))
                    break;
            }
            link = adopt(pool->createEdge(&ZDatabase::Edge::ownClass(), source, target));
            pool->addEdge(link.get());
            break;
        }
        case CommitKind::DeleteTask: {
            // Out of the list, so that later rounds of other kinds never pick it.
            auto at = m.tasks.end() - 1 - 3 * deleted++;
            db->deleteObject((*at)->row());
            m.tasks.erase(at);
            break;
        }
        case CommitKind::Rename: {
            Task* task = m.tasks[size_t(3 + 11 * round) % m.tasks.size()];
            task->setTitle(QuilloryBench::text("Renamed " + std::to_string(round)).get());
            break;
        }
        }
        ++round;
        if (!m.facade->commitChanges())
            std::abort();
        benchmark::DoNotOptimize(read());
        if (link) {
            state.PauseTiming();
            db->deleteObject(link->row());
            if (!m.facade->commitChanges())
                std::abort();
            read();
            state.ResumeTiming();
        }
    }
}

void liveRounds(benchmark::State& state, CommitKind kind)
{
    LiveCatalogue live(model());
    commitRounds(state, kind, [&] { return live.read(); });
    state.counters["containers"] = double(live.wrappers.size() + live.graphs.size());
}

void noContainerRounds(benchmark::State& state, CommitKind kind)
{
    commitRounds(state, kind, [] { return uint64_t(0); });
}

void BM_CatalogueCommitLive(benchmark::State& state) { liveRounds(state, CommitKind::Complete); }
BENCHMARK(BM_CatalogueCommitLive)->Unit(benchmark::kMillisecond);

// Baselines: the same commit with the bare containers live, and with none.
void BM_CatalogueCommitBareContainersLive(benchmark::State& state)
{
    BareContainers bare(model());
    commitRounds(state, CommitKind::Complete, [&] { return bare.read(); });
}
BENCHMARK(BM_CatalogueCommitBareContainersLive)->Unit(benchmark::kMillisecond);

void BM_CatalogueCommitNoContainers(benchmark::State& state) { noContainerRounds(state, CommitKind::Complete); }
BENCHMARK(BM_CatalogueCommitNoContainers)->Unit(benchmark::kMillisecond);

void BM_CatalogueAddLinkLive(benchmark::State& state) { liveRounds(state, CommitKind::AddLink); }
BENCHMARK(BM_CatalogueAddLinkLive)->Unit(benchmark::kMillisecond);
void BM_CatalogueAddLinkNoContainers(benchmark::State& state) { noContainerRounds(state, CommitKind::AddLink); }
BENCHMARK(BM_CatalogueAddLinkNoContainers)->Unit(benchmark::kMillisecond);

void BM_CatalogueDeleteTaskLive(benchmark::State& state) { liveRounds(state, CommitKind::DeleteTask); }
BENCHMARK(BM_CatalogueDeleteTaskLive)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_CatalogueDeleteTaskNoContainers(benchmark::State& state) { noContainerRounds(state, CommitKind::DeleteTask); }
BENCHMARK(BM_CatalogueDeleteTaskNoContainers)->Unit(benchmark::kMillisecond)->Iterations(20);

// Another device with the model's rows: the model's whole change message
// merged into an empty synced database of the task schema, kept for the
// process, its folder removed at exit.
struct Peer {
    ZFoundation::ObjPtr<ZCRDT::CRDTDatabase> db;
    std::string folder;
    std::vector<ZFoundation::UUID> tasks;
    int64_t sent = 0;
    int round = 0;
};

Peer& peer()
{
    static Peer* made = [] {
        auto* p = new Peer();
        p->folder = (std::filesystem::temp_directory_path() / "quillory-merge-bench-XXXXXX").string();
        if (!mkdtemp(p->folder.data()))
            std::abort();
        std::string folder = p->folder;
        std::atexit([] { std::filesystem::remove_all(peer().folder); });
        p->db = adopt(new ZCRDT::CRDTDatabase());
        std::string schema = Platform::bundleResourcePath("main", "crdt").value_or("");
        p->db->init((folder + "/peer.sqlite").c_str(), schema.c_str());
        ZCRDT::CRDTDatabase* here = model().facade->database();
        int64_t newest = 0;
        auto everything = adopt(here->changesJSONSince(0, newest));
        if (!p->db->isOpen() || !everything || !p->db->mergeJSON(everything.get()))
            std::abort();
        newest = 0;
        adopt(p->db->changesJSONSince(0, newest));
        p->sent = newest;
        auto rows = adopt(p->db->queryFormat("SELECT _uuid FROM tasks ORDER BY id;"));
        while (rows && rows->step())
            p->tasks.push_back(rows->uuidColumn(0));
        if (p->tasks.size() < 1000)
            std::abort();
        return p;
    }();
    return *made;
}

// The peer's next 50 changes, as the message that carries them.
std::string nextRemoteChanges()
{
    Peer& p = peer();
    ZDatabase::Entity* tasks = p.db->model()->entityNamedCString("task");
    auto title = adopt(ZFoundation::String::fromUTF8("title"));
    auto complete = adopt(ZFoundation::String::fromUTF8("complete"));
    for (int i = 0; i < 50; ++i) {
        size_t at = size_t(p.round * 50 + i) * 97 % p.tasks.size();
        ZCRDT::CRDTObject* task = p.db->objectWithUUID(p.tasks[at], tasks);
        if (!task)
            std::abort();
        if (i < 40)
            task->setObject(title.get(), QuilloryBench::text("Remote " + std::to_string(p.round) + "." +
                                                             std::to_string(i)).get());
        else
            task->setBool(complete.get(), !task->boolForKey(complete.get()));
    }
    ++p.round;
    int64_t newest = p.sent;
    if (!p.db->commit())
        std::abort();
    auto message = adopt(p.db->changesJSONSince(p.sent, newest));
    if (!message)
        std::abort();
    p.sent = newest;
    return message->utf8();
}

void mergeRounds(benchmark::State& state, const std::function<uint64_t()>& read)
{
    Model& m = model();
    read();
    for (auto _ : state) {
        state.PauseTiming();
        std::string message = nextRemoteChanges();
        state.ResumeTiming();
        if (!m.facade->updateWithJSONData(message))
            std::abort();
        benchmark::DoNotOptimize(read());
    }
}

void BM_CatalogueMergeLive(benchmark::State& state)
{
    LiveCatalogue live(model());
    mergeRounds(state, [&] { return live.read(); });
}
BENCHMARK(BM_CatalogueMergeLive)->Unit(benchmark::kMillisecond);
void BM_CatalogueMergeNoContainers(benchmark::State& state)
{
    mergeRounds(state, [] { return uint64_t(0); });
}
BENCHMARK(BM_CatalogueMergeNoContainers)->Unit(benchmark::kMillisecond);

void BM_CatalogueRenameLive(benchmark::State& state) { liveRounds(state, CommitKind::Rename); }
BENCHMARK(BM_CatalogueRenameLive)->Unit(benchmark::kMillisecond);
void BM_CatalogueRenameNoContainers(benchmark::State& state) { noContainerRounds(state, CommitKind::Rename); }
BENCHMARK(BM_CatalogueRenameNoContainers)->Unit(benchmark::kMillisecond);

} // namespace
