#pragma once
// The card sizes the graph layout asks for on its worker threads. The model
// is read on the main thread only, so the styled title of every task is
// recorded there (by the canvas before it starts a run, and by each card as
// its task changes); a worker measures the recorded title through the card's
// own measuring path. Measured heights are kept per title text, so a run
// over unchanged titles measures nothing again.
//
// Every member may be called from any thread; the recorded titles and the
// measured sizes are each behind one lock, and no lock is held while text is
// measured.

#include "Layout/GraphLayoutVertex.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/Geometry.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class TaskWrapper;

class GraphVertexSizeProvider {
public:
    GraphVertexSizeProvider() = default;
    GraphVertexSizeProvider(const GraphVertexSizeProvider&) = delete;
    GraphVertexSizeProvider& operator=(const GraphVertexSizeProvider&) = delete;

    // The one the graph view registers with the layout.
    static GraphVertexSizeProvider& shared();

    // Records the title the task's vertex shows (main thread: reads the task).
    void recordTask(const TaskWrapper* task);
    void recordTitle(int64_t vertexIdentifier, const Kit::AttributedString& title);
    void forgetVertex(int64_t vertexIdentifier);
    void clear();

    // The card size of the vertex, or none when no title was recorded for it.
    std::optional<Kit::Size> sizeForVertex(int64_t vertexIdentifier) const;
    // The answer to the layout: sizes for the screen only.
    std::optional<Kit::Size> sizeForLayoutTask(const LayoutTask& task, int32_t environment) const;

    // Makes this the layout's size provider; the provider must outlive every
    // later run (the shared one does).
    void install();

private:
    mutable std::mutex _titlesMutex;
    std::unordered_map<int64_t, Kit::AttributedString> _titles;
    mutable std::mutex _sizesMutex;
    mutable std::unordered_map<std::u16string, Kit::Size> _sizesByText;
};
