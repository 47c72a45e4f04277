#pragma once
// The derivation of due dates, depth first with a stack of its own (a long
// chain of links must not exhaust the thread's stack). An enabled task that
// has no date of its own and derives none is skipped (it does not count as
// the reference date). A finished task keeps its answer for the rest of the
// walk; a task on the current path is skipped, so a cycle ends the walk.

#include "Graph/IGraph.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class Task;

class DueDateWalk {
public:
    using Result = std::pair<bool, double>;

    // The due date `root` derives (see Task::dueDate).
    Result dueDate(const Task* root);

private:
    struct Frame {
        const Task* task;
        std::unique_ptr<ZDatabase::EdgeIterator> edges;
        bool found = false;
        double earliest = 0;

        void take(double value);
    };
    struct State {
        bool onPath = true;
        Result result{false, 0};
    };

    // The task's own dueDate value, if it has one.
    static std::optional<double> ownDueDate(const Task* task);
    // Puts the task on the path when it enables something; false otherwise.
    bool enter(const Task* task);

    std::vector<Frame> _stack;
    std::unordered_map<const Task*, State> _states;
};
