// One task change committed at 10,000 tasks (20 lists, links in projects
// of 30) with every task and entity container kept live: all tasks (with
// both decorators), each list's contents, a tag's, a delegate's and a
// location's tasks, the changed task's linked tasks, tags, delegates and
// locations, and the shared lists, tags, delegates and locations. After
// the commit every container is read, so the ones that must re-query do.
// Beside it, in the same run, raw SQLite on a copy of the same tasks and
// links: the same UPDATE, then the indexed query of the ready tasks (incomplete, not
// delegated, no incomplete enabler).

#include "BenchFolder.h"
#include "BenchModel.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/VertexDBData.h"
#include "Model/AllTasksContainer.h"
#include "Model/CompletionContainerDecorator.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/EntityContainers.h"
#include "Model/LinkedTasksContainers.h"
#include "Model/ListContentsContainer.h"
#include "Model/Location.h"
#include "Model/OverdueTrackingContainerDecorator.h"
#include "Model/OwnerTasksContainers.h"
#include "Model/Tag.h"
#include "Model/TaggedTasksContainer.h"
#include "Model/Task.h"
#include "Model/TaskEntityContainers.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

using QuilloryBench::kLists;
using QuilloryBench::kTasks;
using QuilloryBench::text;

// Measures what one retitled task costs when many containers are live, and what a similar update
// and query cost in bare SQLite. model() builds the database and its containers once per process,
// and both benchmarks share it. The first changes the task in the middle of the list, commits, and
// reads all containers through readAll. The second has copyRows put the tasks and links in a
// separate database, then updates the same task there and runs the ready query.
struct Model {
    ObjPtr<DataManager> manager;
    std::vector<Task*> tasks;
    std::vector<ObjPtr<ZFoundation::Container>> containers;
    std::string file;
};

// Returns the existing model after the first call. A failed open aborts the process, so callers
// never get a model without a database.
Model& model()
{
    static std::unique_ptr<Model> m;
    if (m)
        return *m;
    m = std::make_unique<Model>();
    m->file = QuilloryBench::benchFile("containers.sqlite");
    m->manager = adopt(new DataManager());
    if (!m->manager->init(text(m->file).get()))
        std::abort();
    ZCRDT::CRDTDatabase* db = m->manager->database();
    TaskPool* pool = m->manager->taskPool();
    std::vector<TaskList*> lists;
    for (int i = 0; i < kLists; ++i) {
        auto* list = dynamic_cast<TaskList*>(db->createObject(DataManager::listEntity()));
        list->setTitle(text("List " + std::to_string(i)).get());
        list->setOrderWeight(i + 1);
        lists.push_back(list);
    }
    auto* tag = dynamic_cast<Tag*>(db->createObject(DataManager::tagEntity()));
    tag->setTitle(text("tag").get());
    // The fill is given commit as a callback, so it decides when the rows are written.
    m->tasks = QuilloryBench::fillTaskDatabase(m->manager.get(), lists, tag, [db] { return db->commit(); });
    // Relies on the fill giving task 1 a delegate and task 2 a location: both are dereferenced
    // below to reach their containers.
    Delegate* person = m->tasks[1]->delegate();
    Location* place = m->tasks[2]->location();

    // At 10,000 tasks this is index 5000. Both benchmarks pick the same index, and the containers
    // tied to a single task below are built for it, so changing one place means changing all
    // three.
    Task* changed = m->tasks[kTasks / 2];
    auto all = adopt((new AllTasksContainer())->initWithTaskPool(pool));
    auto overdue = adopt(new OverdueTrackingContainerDecorator(all.get()));
    // The decorators are stacked: completion wraps overdue, which wraps all. The three are stored
    // separately, so readAll asks each layer for its count.
    auto completion = adopt(new CompletionContainerDecorator(overdue.get()));
    completion->setMode(-1);
    completion->lock();
    m->containers = {all, overdue, completion};
    for (TaskList* list : lists)
        m->containers.emplace_back(list->contentsContainer());
    // Containers made here with new go through adopt, which takes over the reference that new
    // creates; those obtained from an accessor are passed as they come.
    m->containers.emplace_back(adopt((new TaggedTasksContainer())->initWithTag(tag)));
    m->containers.emplace_back(person->tasksContainer());
    m->containers.emplace_back(place->tasksContainer());
    m->containers.emplace_back(changed->dependentTasksContainer());
    m->containers.emplace_back(changed->enablingTasksContainer());
    m->containers.emplace_back(changed->assignedTagsContainer());
    m->containers.emplace_back(adopt((new NotAssignedTagsContainer())->initWithTask(changed)));
    m->containers.emplace_back(adopt((new AssignedDelegatesContainer())->initWithTask(changed)));
    m->containers.emplace_back(adopt((new NotAssignedDelegatesContainer())->initWithTask(changed)));
    m->containers.emplace_back(adopt((new AssignedLocationsContainer())->initWithTask(changed)));
    m->containers.emplace_back(adopt((new NotAssignedLocationsContainer())->initWithTask(changed)));
    m->containers.emplace_back(m->manager->listsContainer());
    m->containers.emplace_back(m->manager->tagsContainer());
    m->containers.emplace_back(m->manager->delegatesContainer());
    m->containers.emplace_back(m->manager->locationsContainer());
    return *m;
}

// Asking for the count is what makes a container bring itself up to date, so this is where the
// cost of a re-query shows up. The sum gives the caller a value to hand to DoNotOptimize.
uint64_t readAll(Model& m)
{
    uint64_t rows = 0;
    for (auto& container : m.containers)
        rows += container->count();
    return rows;
}

void BM_TaskChangeWithEveryContainer(benchmark::State& state)
{
    Model& m = model();
    // Loads the containers before timing, so the first pass does not pay for their initial
    // queries.
    readAll(m);
    Task* changed = m.tasks[kTasks / 2];
    int round = 0;
    for (auto _ : state) {
        // The rising number gives each pass a title that differs from the one before it, so there
        // is a change to commit.
        changed->setTitle(text("Changed " + std::to_string(++round)).get());
        if (!m.manager->database()->commit())
            std::abort();
        benchmark::DoNotOptimize(readAll(m));
    }
    // With 20 lists this is 38: 3 for all tasks and its decorators, 20 lists, 3 for the tag,
    // delegate and location, 8 for the changed task and 4 shared.
    state.counters["containers"] = static_cast<double>(m.containers.size());
}
BENCHMARK(BM_TaskChangeWithEveryContainer)->Unit(benchmark::kMillisecond);

// The model's tasks and links, copied into tables of their own (without the
// synced triggers) with the columns the ready query reads (the model's connection keeps a read open, so neither
// VACUUM INTO nor a backup can take the file as it is).
bool copyRows(sqlite3* from, sqlite3* to)
{
    // The tables are created without IF NOT EXISTS, so the target must not hold them yet. The
    // closing BEGIN opens one transaction around both copies, which spares a commit per row; the
    // COMMIT at the end of the function closes it.
    if (sqlite3_exec(to,
                     "CREATE TABLE raw_tasks(id INTEGER PRIMARY KEY, title TEXT, complete INTEGER, delegate_id INTEGER, "
                     "list_id INTEGER, orderIndex INTEGER);"
                     "CREATE TABLE raw_edges(source_id INTEGER, target_id INTEGER, UNIQUE(source_id, target_id));"
                     "CREATE INDEX edges_target ON raw_edges(target_id); BEGIN;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Copies by position: the selected columns, the question marks and the columns argument must
    // agree in number and order. Parameters count from 1 and result columns from 0, hence i + 1.
    auto copy = [from, to](const char* select, const char* insert, int columns) {
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        sqlite3_prepare_v2(from, select, -1, &read, nullptr);
        sqlite3_prepare_v2(to, insert, -1, &write, nullptr);
        // A statement that failed to prepare is null; the loop is then skipped, and finalizing
        // null does nothing.
        bool ok = read && write;
        while (ok && sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            ok = sqlite3_step(write) == SQLITE_DONE;
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(write);
        }
        // Reported before the finalize calls, while the connections still hold the message of the
        // failed step.
        if (!ok)
            fprintf(stderr, "copy: %s / %s\n", sqlite3_errmsg(from), sqlite3_errmsg(to));
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        return ok;
    };
    // The chain stops at the first failure, so COMMIT runs only after both copies report success.
    return copy("SELECT id, title, complete, delegate_id, list_id, orderIndex FROM tasks",
                "INSERT INTO raw_tasks VALUES (?, ?, ?, ?, ?, ?)", 6) &&
           copy("SELECT source_id, target_id FROM edges", "INSERT INTO raw_edges VALUES (?, ?)", 2) &&
           sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Raw SQLite on a copy of the same data.
void BM_RawSQLiteUpdateAndReadyQuery(benchmark::State& state)
{
    Model& m = model();
    std::string copy = QuilloryBench::benchFile("containers-raw.sqlite");
    // Made once, kept for the process.
    static sqlite3* raw = nullptr;
    // The library may call this function several times while it settles the iteration count; the
    // static connection lets later calls skip the copy. copyRows runs only once the open has
    // succeeded.
    if (!raw && (sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
                 !copyRows(m.manager->database()->connection(), raw))) {
        fprintf(stderr, "raw copy: %s\n", raw ? sqlite3_errmsg(raw) : "no connection");
        std::abort();
    }
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* ready = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE raw_tasks SET title=? WHERE id=?", -1, &update, nullptr);
    // A task with no incoming links qualifies, as does one whose enablers are all complete; a
    // single enabler with complete=0 rules it out. The index on target_id finds the links, and the
    // integer primary key finds each source task.
    sqlite3_prepare_v2(raw,
                       "SELECT t.id FROM raw_tasks AS t WHERE t.complete=0 AND t.delegate_id IS NULL AND NOT EXISTS "
                       "(SELECT 1 FROM raw_edges AS e JOIN raw_tasks AS s ON s.id=e.source_id WHERE e.target_id=t.id "
                       "AND s.complete=0) ORDER BY t.orderIndex, t.id",
                       -1, &ready, nullptr);
    if (!update || !ready)
        std::abort();
    // The ids were copied unchanged, so the model's row id picks out the same task in raw_tasks.
    int64_t id = m.tasks[kTasks / 2]->row()->rowid();
    int round = 0;
    uint64_t rows = 0;
    for (auto _ : state) {
        std::string title = "Raw " + std::to_string(++round);
        // The explicit transaction puts the cost of a commit inside the timed loop, as in the
        // container benchmark.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
        // depend on the life of title.
        sqlite3_bind_text(update, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, id);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        rows = 0;
        while (sqlite3_step(ready) == SQLITE_ROW)
            ++rows;
        // Readies the query for the next pass. Only the title changes between passes, and the
        // query does not read it, so the row count stays the same.
        sqlite3_reset(ready);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["ready"] = static_cast<double>(rows);
    // The statements belong to this call and end with it, while the connection stays open for the
    // next.
    sqlite3_finalize(update);
    sqlite3_finalize(ready);
}
BENCHMARK(BM_RawSQLiteUpdateAndReadyQuery)->Unit(benchmark::kMillisecond);

} // namespace
