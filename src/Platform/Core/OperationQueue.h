#pragma once
// Operations run by worker threads of a named queue. An operation runs once
// every operation it depends on has finished (a cancelled one counts as
// finished, also across queues); a cancelled operation that has not started
// finishes without running its body. Completions are handed to a run loop
// (the main one unless told otherwise). Queues never block their owner: a
// queue being destroyed cancels what it holds and lets its threads drain.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class RunLoop;
class OperationQueue;
struct OperationQueueCore;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    explicit Operation(std::function<void()> body);
    virtual ~Operation();

    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Only before the operation starts (also while it waits in a queue); a
    // dependency on itself or on an operation depending on it is refused (false).
    bool addDependency(const std::shared_ptr<Operation>& prerequisite);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Thread-safe. A running body sees it through isCancelled().
    void cancel();
    bool isCancelled() const { return _cancelled.load(std::memory_order_acquire); }
    bool isExecuting() const;
    bool isFinished() const;

    // Runs on `loop` (null: the main run loop) after the operation finished,
    // also when it was cancelled. Set before queuing.
    void setCompletion(std::function<void()> completion, RunLoop* loop = nullptr);

    // Blocks the caller until the operation finished. Never call it on the
    // thread of the queue that runs the operation.
    void waitUntilFinished() const;

protected:
    // The body; by default calls the function given at construction.
    virtual void main();

private:
    friend class OperationQueue;
    friend struct OperationQueueCore;
    enum class State { Idle, Queued, Executing, Finished };

    std::function<void()> _body;
    std::atomic<bool> _cancelled{false};
    // Guarded by the queues' shared lock.
    State _state = State::Idle;
    std::vector<std::shared_ptr<Operation>> _dependencies;
    std::vector<std::weak_ptr<Operation>> _dependents;
    size_t _unfinishedDependencies = 0;
    std::shared_ptr<OperationQueueCore> _queue;
    std::function<void()> _completion;
    RunLoop* _completionLoop = nullptr;
};

class OperationQueue {
public:
    // `width`: how many operations run at once (0: one per hardware thread, at least 2).
    explicit OperationQueue(std::string name, size_t width = 0);
    ~OperationQueue();

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return _name; }

    // A suspended queue starts nothing; running operations go on.
    void setSuspended(bool suspended);
    bool isSuspended() const;

    // False when the operation was queued before (here or elsewhere).
    bool addOperation(const std::shared_ptr<Operation>& operation);
    std::shared_ptr<Operation> addOperation(std::function<void()> body);

    // The operations running, then those waiting in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    size_t operationCount() const;

    void cancelAllOperations();
    // Blocks until nothing is queued or running. Not from the queue's threads.
    void waitUntilAllOperationsAreFinished() const;

private:
    std::string _name;
    std::shared_ptr<OperationQueueCore> _core;
};

} // namespace Platform
