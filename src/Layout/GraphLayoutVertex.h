#pragma once
// The layout of one task: its box's size, measured once per run by
// performLayout, and its place once a group or cluster layout has placed it.
//
// The size comes from the provider that the graph view and printing
// register (setSizeProvider); without one, or when it has no answer, a box
// is 239 x 47.

#include "Layout/GraphLayoutGenericVertex.h"

#include <functional>
#include <optional>

class GraphLayoutVertex : public GraphLayoutGenericVertex {
public:
    static constexpr int32_t kScreen = 0;
    static constexpr int32_t kPrint = 1;
    static constexpr Kit::Size kDefaultSize{239.0, 47.0};
    // The box size of a task in an environment; called on layout threads.
    using SizeProvider = std::function<std::optional<Kit::Size>(const LayoutTask& task, int32_t environment)>;

    // The task's vertex is read in `graph` (borrowed, outliving the layout).
    GraphLayoutVertex(std::shared_ptr<const LayoutTask> task, const ZDatabase::IGraph* graph,
                      int32_t environment = kScreen);

    const LayoutTask* task() const override { return _task.get(); }
    const std::shared_ptr<const LayoutTask>& sharedTask() const { return _task; }
    int32_t environment() const { return _environment; }
    void performLayout() override;
    // "<address> [task <identifier>] (<group>)", or "NO GROUP".
    std::string description() const override;

    // Replaces the provider for every later performLayout; null removes it.
    static void setSizeProvider(SizeProvider provider);

private:
    std::shared_ptr<const LayoutTask> _task;
    int32_t _environment;
};
