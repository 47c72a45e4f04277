#pragma once
// Model set-ups shared by the benchmarks: tasks linked in projects planned
// as people plan (BenchPlans.h), and a facade over an empty private
// database.

#include "BenchPlans.h"
#include "Graph/Edge.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "Platform/Core/ProcessArguments.h"

#include <cstdlib>
#include <memory>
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

// Started with "-NODATA"; stops the run when the database cannot open.
inline std::unique_ptr<MainDataProvider> noDataFacade()
{
    Platform::setProcessArguments({"-NODATA"});
    auto facade = std::make_unique<MainDataProvider>();
    if (!facade->init())
        std::abort();
    return facade;
}

} // namespace QuilloryBench
