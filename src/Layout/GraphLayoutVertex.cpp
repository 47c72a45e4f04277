/*
 * Measures a task's box by asking one size provider shared by all instances and guarded by a
 * mutex, and falls back to the default size.
 */
#include "Layout/GraphLayoutVertex.h"

#include "Layout/GraphLayoutGroup.h"
#include "Layout/LayoutTask.h"

#include <mutex>

namespace {
std::mutex providerMutex;
GraphLayoutVertex::SizeProvider& provider()
{
    // Built on first use, so a provider can be registered however early in start-up. Callers hold
    // providerMutex while they use the reference.
    static GraphLayoutVertex::SizeProvider instance;
    return instance;
}
} // namespace

// The base is initialised before the members, so the vertex is read from task before task is moved
// into _task.
GraphLayoutVertex::GraphLayoutVertex(std::shared_ptr<const LayoutTask> task, const ZDatabase::IGraph* graph,
                                     int32_t environment)
    : GraphLayoutGenericVertex(task ? task->vertex() : nullptr, graph), _task(std::move(task)),
      _environment(environment)
{
}

void GraphLayoutVertex::setSizeProvider(SizeProvider newProvider)
{
    std::lock_guard lock(providerMutex);
    provider() = std::move(newProvider);
}

void GraphLayoutVertex::performLayout()
{
    SizeProvider sizeFor;
    {
        std::lock_guard lock(providerMutex);
        // Copied under the lock and called outside it, so one slow measurement does not hold up
        // the other layout threads.
        sizeFor = provider();
    }
    std::optional<Kit::Size> size;
    if (sizeFor && _task)
        size = sizeFor(*_task, _environment);
    setRecommendedSize(size.value_or(kDefaultSize));
}

std::string GraphLayoutVertex::description() const
{
    std::string task = vertex() ? "task " + std::to_string(vertex()->identifier()) : "no task";
    return GraphLayoutGenericVertex::description() + " [" + task + "] (" +
           (group() ? group()->description() : std::string("NO GROUP")) + ")";
}
