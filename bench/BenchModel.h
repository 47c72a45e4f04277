#pragma once
// Model set-ups shared by the benchmarks: tasks linked in projects planned
// as people plan (BenchPlans.h), the 10,000-task database of the container
// benchmarks, a facade over an empty private database, and the memory a
// fresh start holds for a file's data.

#include "BenchMemory.h"
#include "BenchPlans.h"
#include "Database/DatabaseFiles.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "Platform/Core/ProcessArguments.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuilloryBench {

// Links each run of `projectSize` tasks by its own plan; the links, held by
// the pool. Call inside the pool's begin/end updates.
inline std::vector<ZDatabase::Edge*> linkProjects(TaskPool* pool, const std::vector<Task*>& tasks, int projectSize)
{
    std::vector<ZDatabase::Edge*> edges;
    for (size_t first = 0; first + projectSize <= tasks.size(); first += projectSize)
        for (auto [s, t] : plan(projectSize, static_cast<unsigned>(first)))
            if (s < projectSize && t < projectSize) {
                auto edge = ZFoundation::adopt(
                    pool->createEdge(&ZDatabase::Edge::ownClass(), tasks[first + s], tasks[first + t]));
                pool->addEdge(edge.get());
                edges.push_back(edge.get());
            }
    return edges;
}

inline ZFoundation::ObjPtr<ZFoundation::String> text(const std::string& s)
{
    return ZFoundation::adopt(ZFoundation::String::fromUTF8(s));
}

// The container benchmarks' database: kTasks tasks over kLists lists, a
// project of kProjectSize tasks in one list, linked by its plan.
constexpr int kTasks = 10000;
constexpr int kLists = 20;
constexpr int kProjectSize = 30;

// Makes the tasks into `lists` (a quarter complete, every 50th delegated to
// "Ann", every 70th placed at "Office"), links them, commits, then tags
// every 100th with `tag` and commits again. `shape` may set more on each
// task before the first commit. Stops the run when a commit fails.
inline std::vector<Task*> fillTaskDatabase(DataManager* data, const std::vector<TaskList*>& lists, Tag* tag,
                                           const std::function<bool()>& commit,
                                           const std::function<void(Task*, int)>& shape = {})
{
    ZCRDT::CRDTDatabase* db = data->database();
    auto* person = dynamic_cast<Delegate*>(db->createObject(DataManager::delegateEntity()));
    person->setName(text("Ann").get());
    auto* place = dynamic_cast<Location*>(db->createObject(DataManager::locationEntity()));
    place->setTitle(text("Office").get());
    TaskPool* pool = data->taskPool();
    std::vector<Task*> tasks;
    pool->beginUpdates();
    for (int i = 0; i < kTasks; ++i) {
        Task* task = pool->createTask();
        task->setTitle(text("Task " + std::to_string(i)).get());
        task->setList(lists[(i / kProjectSize) % lists.size()]);
        task->setComplete(i % 4 == 0);
        if (i % 50 == 1)
            task->setDelegate(person);
        if (i % 70 == 2)
            task->setLocation(place);
        if (shape)
            shape(task, i);
        tasks.push_back(task);
    }
    linkProjects(pool, tasks, kProjectSize);
    pool->endUpdates();
    if (!commit())
        std::abort();
    for (int i = 0; i < kTasks; i += 100)
        tasks[i]->addTag(tag);
    if (!commit())
        std::abort();
    return tasks;
}

// Started with "-NODATA"; stops the run when the database cannot open.
inline std::unique_ptr<MainDataProvider> noDataFacade()
{
    Platform::setProcessArguments({"-NODATA"});
    auto facade = std::make_unique<MainDataProvider>();
    if (!facade->init())
        std::abort();
    return facade;
}

// Notes in `figures` what a start that opens `file` holds for its data:
// the data manager loads the task pool whole.
inline void noteLoadedData(MemoryFigures& figures, const std::string& file)
{
    const std::string empty = file + ".empty.sqlite";
    figures.noteData(file, empty, [](const std::string& path) {
        auto manager = ZFoundation::adopt(new DataManager());
        return manager->init(text(path).get()) ? manager : ZFoundation::ObjPtr<DataManager>();
    });
    ZDatabase::removeDatabaseFiles(empty);
}

} // namespace QuilloryBench
