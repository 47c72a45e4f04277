/*
 * Keeps the recorded titles by vertex identifier and turns them into card sizes on request. A
 * lookup copies the title under one lock, looks for its text under the other, and measures only
 * when that text has no size yet. The two locks are taken one after the other, never nested.
 */
#include "Components/GraphView/GraphVertexSizeProvider.h"

#include "Components/GraphView/GraphVertexSizing.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Layout/LayoutTask.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Task.h"

GraphVertexSizeProvider& GraphVertexSizeProvider::shared()
{
    // Allocated once and never deleted, so layout runs can still call it while the process exits.
    static auto* provider = new GraphVertexSizeProvider();
    return *provider;
}

void GraphVertexSizeProvider::recordTask(const TaskWrapper* task)
{
    ZDatabase::Vertex* vertex = task ? task->task() : nullptr;
    if (!vertex)
        return;
    recordTitle(vertex->identifier(), AppearanceManager::attributedTitle(task, GraphViewConstants::titleFontSize));
}

void GraphVertexSizeProvider::recordTitle(int64_t vertexIdentifier, const Kit::AttributedString& title)
{
    std::lock_guard lock(_titlesMutex);
    _titles.insert_or_assign(vertexIdentifier, title);
}

void GraphVertexSizeProvider::forgetVertex(int64_t vertexIdentifier)
{
    // Only the title goes: sizes are keyed by text, which other vertices may share.
    std::lock_guard lock(_titlesMutex);
    _titles.erase(vertexIdentifier);
}

void GraphVertexSizeProvider::clear()
{
    {
        std::lock_guard lock(_titlesMutex);
        _titles.clear();
    }
    std::lock_guard lock(_sizesMutex);
    _sizesByText.clear();
}

std::optional<Kit::Size> GraphVertexSizeProvider::sizeForVertex(int64_t vertexIdentifier) const
{
    std::optional<Kit::AttributedString> title;
    {
        std::lock_guard lock(_titlesMutex);
        auto found = _titles.find(vertexIdentifier);
        if (found == _titles.end())
            return std::nullopt;
        title = found->second; // a copy of its own, read outside the lock
    }
    {
        std::lock_guard lock(_sizesMutex);
        auto known = _sizesByText.find(title->string());
        if (known != _sizesByText.end())
            return known->second;
    }
    // The lock above is released by now, so two threads may measure the same text at once. The
    // emplace below then keeps the first size stored, and each thread returns its own.
    Kit::Size size = GraphVertexSizing::sizeForTitle(*title);
    std::lock_guard lock(_sizesMutex);
    _sizesByText.emplace(title->string(), size);
    return size;
}

std::optional<Kit::Size> GraphVertexSizeProvider::sizeForLayoutTask(const LayoutTask& task, int32_t environment) const
{
    // No size is given for other environments or for a layout task without a vertex.
    if (environment != GraphLayoutVertex::kScreen || !task.vertex())
        return std::nullopt;
    return sizeForVertex(task.vertex()->identifier());
}

void GraphVertexSizeProvider::install()
{
    GraphLayoutVertex::setSizeProvider(
        [this](const LayoutTask& task, int32_t environment) { return sizeForLayoutTask(task, environment); });
}
