/*
 * Finds the earliest due date among the tasks a root enables, directly or through tasks without a
 * date of their own, unless the root has its own. dueDate loops over a stack of frames: each reads
 * its edges, takes the dates already known and pushes a task whose date must be derived first. A
 * finished frame stores its result in _states and passes it to the frame below.
 */
#include "Model/DueDateWalk.h"

#include "Database/ExactCast.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Model/Task.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>

DueDateWalk::Result DueDateWalk::dueDate(const Task* root)
{
    if (auto own = ownDueDate(root))
        return {true, *own};
    if (!enter(root))
        return {false, 0};
    while (true) {
        // Fetched anew on each round, because enter pushes onto _stack and may move the frames.
        Frame& frame = _stack.back();
        const Task* next = nullptr;
        while (!next && frame.edges->next()) {
            auto* enabled = ZDatabase::exactOrDynamicCast<Task>(frame.edges->current()->target());
            if (!enabled || !enabled->hasDueDate())
                continue;
            if (auto own = ownDueDate(enabled)) {
                frame.take(*own);
                continue;
            }
            auto known = _states.find(enabled);
            if (known != _states.end()) {
                if (!known->second.onPath && known->second.result.first)
                    frame.take(known->second.result.second);
                continue;
            }
            next = enabled;
        }
        if (next) {
            // A task that enables nothing derives nothing and is skipped.
            enter(next);
            continue;
        }
        // Copied out before pop_back destroys the frame. With one enabled task due at 10 and
        // another deriving 5, the result is {true, 5}.
        Result result{frame.found, frame.found ? frame.earliest : 0};
        State& state = _states[frame.task];
        state.onPath = false;
        state.result = result;
        _stack.pop_back();
        if (_stack.empty())
            return result;
        if (result.first)
            _stack.back().take(result.second);
    }
}

void DueDateWalk::Frame::take(double value)
{
    earliest = found ? std::min(earliest, value) : value;
    found = true;
}

std::optional<double> DueDateWalk::ownDueDate(const Task* task)
{
    return task->ownDueDate();
}

bool DueDateWalk::enter(const Task* task)
{
    ZDatabase::IGraph* graph = task->graph();
    if (!graph || !graph->hasOutgoingEdges(task))
        return false;
    std::unique_ptr<ZDatabase::EdgeIterator> edges(graph->outgoingEdgesIterator(task));
    if (!edges)
        return false;
    _states[task] = State();
    _stack.push_back({task, std::move(edges)});
    return true;
}
