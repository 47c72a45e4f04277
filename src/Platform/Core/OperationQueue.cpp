// Every queue and operation shares one lock, so that finishing an operation
// can release its dependents in other queues without an order of locks.
// Workers hold the queue's core, not the queue: a queue dropped from one of
// its own operations (or while a long body runs) never waits for a thread.
// A worker whose queue is gone waits a while for another queue to need a
// thread before it ends, so short-lived queues (one per layout run) do not
// start and stop threads each time.

#include "Platform/Core/OperationQueue.h"

#include "Platform/Core/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <chrono>
#include <mutex>
#include <thread>

namespace Platform {

namespace {

// Never destroyed: detached workers may still use them while the process exits.
std::mutex& sharedLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::condition_variable& finishedSignal()
{
    static auto* signal = new std::condition_variable;
    return *signal;
}

// How long a worker without a queue waits to be taken by another one.
constexpr auto kParkedWorkerLifetime = std::chrono::seconds(5);

} // namespace

// A worker waiting for a queue; guarded by the shared lock.
struct ParkedWorker {
    std::condition_variable wake;
    std::shared_ptr<OperationQueueCore> core;
};

namespace {

std::vector<ParkedWorker*>& parkedWorkers()
{
    static auto* parked = new std::vector<ParkedWorker*>;
    return *parked;
}

void runWorker(std::shared_ptr<OperationQueueCore> core);

} // namespace

struct OperationQueueCore : std::enable_shared_from_this<OperationQueueCore> {
    size_t width = 2;
    bool suspended = false;
    bool closed = false; // the queue object is gone: workers leave once idle
    std::deque<std::shared_ptr<Operation>> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    size_t threads = 0;
    size_t idleThreads = 0;
    size_t releasing = 0; // finished operations whose worker still holds them
    std::condition_variable wake;

    static bool isReady(const Operation& op) { return op.isCancelled() || op._unfinishedDependencies == 0; }

    bool hasReadyLocked() const
    {
        if (suspended && !closed)
            return false;
        return std::any_of(waiting.begin(), waiting.end(), [](auto& op) { return isReady(*op); });
    }

    // Starts a worker when ready work has no idle thread to take it.
    void spawnIfNeededLocked()
    {
        if (!hasReadyLocked() || idleThreads > 0 || threads >= width)
            return;
        ++threads;
        auto& parked = parkedWorkers();
        if (!parked.empty()) {
            ParkedWorker* worker = parked.back();
            parked.pop_back();
            worker->core = shared_from_this();
            worker->wake.notify_one();
            return;
        }
        std::thread(runWorker, shared_from_this()).detach();
    }

    void work()
    {
        std::unique_lock lock(sharedLock());
        for (;;) {
            auto found = waiting.end();
            if (!suspended || closed)
                found = std::find_if(waiting.begin(), waiting.end(), [](auto& op) { return isReady(*op); });
            if (found == waiting.end()) {
                if (closed && waiting.empty())
                    break;
                ++idleThreads;
                wake.wait(lock);
                --idleThreads;
                continue;
            }
            std::shared_ptr<Operation> op = *found;
            waiting.erase(found);
            op->_state = Operation::State::Executing;
            running.push_back(op);
            spawnIfNeededLocked();
            lock.unlock();
            if (!op->isCancelled())
                op->main();
            lock.lock();
            Finishing finishing = finishLocked(op);
            // What the operation held goes outside the lock (the last
            // reference to a prerequisite may free a lot), and before its
            // dependents start or its completion runs: nothing that waits
            // for it then runs beside the worker still freeing it.
            lock.unlock();
            finishing.prerequisites.clear();
            op.reset();
            lock.lock();
            announceLocked(finishing);
        }
        --threads;
        finishedSignal().notify_all();
    }

    // What a finished operation leaves to do once the worker let go of it.
    struct Finishing {
        std::vector<std::shared_ptr<Operation>> prerequisites;
        std::vector<std::weak_ptr<Operation>> dependents;
        std::function<void()> completion;
        RunLoop* completionLoop = nullptr;
    };

    Finishing finishLocked(const std::shared_ptr<Operation>& op)
    {
        op->_state = Operation::State::Finished;
        running.erase(std::find(running.begin(), running.end(), op));
        ++releasing;
        Finishing finishing;
        finishing.dependents = std::move(op->_dependents);
        op->_dependents.clear();
        finishing.prerequisites = std::move(op->_dependencies);
        op->_dependencies.clear();
        op->_queue.reset();
        finishing.completion = std::move(op->_completion);
        op->_completion = nullptr;
        finishing.completionLoop = op->_completionLoop;
        return finishing;
    }

    void announceLocked(Finishing& finishing)
    {
        for (auto& weak : finishing.dependents) {
            auto dependent = weak.lock();
            if (!dependent)
                continue;
            --dependent->_unfinishedDependencies;
            if (dependent->_queue && dependent->_unfinishedDependencies == 0) {
                dependent->_queue->spawnIfNeededLocked();
                dependent->_queue->wake.notify_one();
            }
        }
        if (finishing.completion) {
            RunLoop* loop = finishing.completionLoop ? finishing.completionLoop : RunLoop::main();
            loop->perform(std::move(finishing.completion));
        }
        --releasing;
        finishedSignal().notify_all();
    }
};

namespace {

// Serves queues one after another until none needed it for a while.
void runWorker(std::shared_ptr<OperationQueueCore> core)
{
    ParkedWorker self;
    while (core) {
        core->work();
        core.reset();
        std::unique_lock lock(sharedLock());
        auto& parked = parkedWorkers();
        parked.push_back(&self);
        self.wake.wait_for(lock, kParkedWorkerLifetime, [&] { return self.core != nullptr; });
        if (!self.core)
            parked.erase(std::find(parked.begin(), parked.end(), &self));
        core = std::move(self.core);
    }
}

} // namespace

// Operation

Operation::Operation(std::function<void()> body) : _body(std::move(body)) { }

Operation::~Operation() = default;

void Operation::main()
{
    if (_body)
        _body();
}

bool Operation::addDependency(const std::shared_ptr<Operation>& prerequisite)
{
    if (!prerequisite || prerequisite.get() == this)
        return false;
    std::lock_guard lock(sharedLock());
    if (_state == State::Executing || _state == State::Finished)
        return false;
    // Refuse a cycle: `prerequisite` must not already wait for this one.
    std::vector<Operation*> stack{prerequisite.get()};
    while (!stack.empty()) {
        Operation* op = stack.back();
        stack.pop_back();
        if (op == this)
            return false;
        for (auto& dependency : op->_dependencies)
            stack.push_back(dependency.get());
    }
    _dependencies.push_back(prerequisite);
    if (prerequisite->_state != State::Finished) {
        prerequisite->_dependents.push_back(weak_from_this());
        ++_unfinishedDependencies;
    }
    return true;
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(sharedLock());
    return _dependencies;
}

void Operation::cancel()
{
    std::lock_guard lock(sharedLock());
    _cancelled.store(true, std::memory_order_release);
    if (_queue && _state == State::Queued) {
        _queue->spawnIfNeededLocked();
        _queue->wake.notify_all();
    }
}

bool Operation::isExecuting() const
{
    std::lock_guard lock(sharedLock());
    return _state == State::Executing;
}

bool Operation::isFinished() const
{
    std::lock_guard lock(sharedLock());
    return _state == State::Finished;
}

void Operation::setCompletion(std::function<void()> completion, RunLoop* loop)
{
    std::lock_guard lock(sharedLock());
    _completion = std::move(completion);
    _completionLoop = loop;
}

void Operation::waitUntilFinished() const
{
    std::unique_lock lock(sharedLock());
    finishedSignal().wait(lock, [this] { return _state == State::Finished; });
}

// OperationQueue

OperationQueue::OperationQueue(std::string name, size_t width)
    : _name(std::move(name)), _core(std::make_shared<OperationQueueCore>())
{
    if (width == 0)
        width = std::max<size_t>(2, std::thread::hardware_concurrency());
    _core->width = width;
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    std::lock_guard lock(sharedLock());
    _core->closed = true;
    _core->spawnIfNeededLocked();
    _core->wake.notify_all();
}

void OperationQueue::setSuspended(bool suspended)
{
    std::lock_guard lock(sharedLock());
    _core->suspended = suspended;
    _core->spawnIfNeededLocked();
    _core->wake.notify_all();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(sharedLock());
    return _core->suspended;
}

bool OperationQueue::addOperation(const std::shared_ptr<Operation>& operation)
{
    if (!operation)
        return false;
    std::lock_guard lock(sharedLock());
    if (operation->_state != Operation::State::Idle)
        return false;
    operation->_state = Operation::State::Queued;
    operation->_queue = _core;
    _core->waiting.push_back(operation);
    _core->spawnIfNeededLocked();
    _core->wake.notify_one();
    return true;
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> body)
{
    auto operation = std::make_shared<Operation>(std::move(body));
    addOperation(operation);
    return operation;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(sharedLock());
    std::vector<std::shared_ptr<Operation>> all(_core->running.begin(), _core->running.end());
    all.insert(all.end(), _core->waiting.begin(), _core->waiting.end());
    return all;
}

size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(sharedLock());
    return _core->running.size() + _core->waiting.size();
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(sharedLock());
    for (auto& op : _core->waiting)
        op->_cancelled.store(true, std::memory_order_release);
    for (auto& op : _core->running)
        op->_cancelled.store(true, std::memory_order_release);
    _core->spawnIfNeededLocked();
    _core->wake.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() const
{
    std::unique_lock lock(sharedLock());
    finishedSignal().wait(lock, [this] {
        return _core->waiting.empty() && _core->running.empty() && _core->releasing == 0;
    });
}

} // namespace Platform
