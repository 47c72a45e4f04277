#include "Graph/GraphMLImportRun.h"

#include "Foundation/String.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLApply.h"
#include "Graph/GraphMLDocument.h"
#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ZDatabase {

namespace {
// The reading's share of the progress (it takes a few hundredths of the time).
constexpr double kReadShare = 0.1;
constexpr double kInOneGo = -1;
} // namespace

Platform::OperationQueue& GraphMLImportRun::readingQueue()
{
    // Never destroyed: the workers may outlive the statics.
    static auto* queue = new Platform::OperationQueue("GraphMLImport", 1);
    return *queue;
}

// What the worker touches: no model object, only the file's data.
struct GraphMLImportRun::Reading {
    std::string path;
    GraphMLLimits limits;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable done;
    // Guarded by the mutex until `read` is set, then the main thread's.
    bool read = false;
    GraphMLDocument document;
};

std::shared_ptr<GraphMLImportRun> GraphMLImportRun::start(Graph* graph, const std::string& path, Progress progress,
                                                          Completion completion)
{
    std::shared_ptr<GraphMLImportRun> run(new GraphMLImportRun());
    run->_self = run;
    run->_graph = graph;
    run->_path = path;
    run->_progress = std::move(progress);
    run->_completion = std::move(completion);
    auto reading = std::make_shared<Reading>();
    reading->path = path;
    if (graph)
        reading->limits = graph->graphMLLimits();
    run->_reading = reading;
    std::weak_ptr<GraphMLImportRun> weak = run;
    auto operation = std::make_shared<Platform::Operation>([reading, weak] {
        GraphMLDocument document;
        document.read(reading->path, reading->limits, [&](double done) {
            if (reading->cancelled.load(std::memory_order_acquire))
                return false;
            Platform::RunLoop::main()->perform([weak, done] {
                // A copy: the progress may end the run, and with it the function.
                if (auto run = weak.lock(); run && !run->_finished && !run->_apply)
                    run->tell(kReadShare * done);
            });
            return true;
        });
        std::lock_guard<std::mutex> lock(reading->mutex);
        reading->document = std::move(document);
        reading->read = true;
        reading->done.notify_all();
    });
    operation->setCompletion([weak] {
        if (auto run = weak.lock())
            run->apply();
    });
    readingQueue().addOperation(operation);
    return run;
}

GraphMLImportRun::~GraphMLImportRun() = default;

bool GraphMLImportRun::cancel()
{
    if (_finished)
        return false;
    _reading->cancelled.store(true, std::memory_order_release);
    if (_apply)
        _apply->cancel();
    finish(Outcome::Cancelled);
    return true;
}

bool GraphMLImportRun::finishWithin(double seconds)
{
    if (_finished)
        return true;
    if (!_apply) {
        std::unique_lock<std::mutex> lock(_reading->mutex);
        if (!_reading->done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _reading->read; }))
            return false;
    }
    apply();
    if (!_finished)
        applySlice(kInOneGo);
    return true;
}

void GraphMLImportRun::apply()
{
    if (_finished || _apply)
        return;
    {
        std::lock_guard<std::mutex> lock(_reading->mutex);
        if (!_reading->read)
            return;
    }
    auto path = ZFoundation::adopt(ZFoundation::String::fromUTF8(_path));
    _apply = std::make_unique<GraphMLApply>(_graph.get(), path.get(), _reading->document);
    applySlice(kSliceSeconds);
}

void GraphMLImportRun::applySlice(double seconds)
{
    if (_finished || !_apply)
        return;
    std::shared_ptr<GraphMLImportRun> self = shared_from_this();
    auto deadline = seconds == kInOneGo
                        ? GraphMLApply::Clock::time_point::max()
                        : GraphMLApply::Clock::now() + std::chrono::duration_cast<GraphMLApply::Clock::duration>(
                                                           std::chrono::duration<double>(seconds));
    GraphMLApply::State state = _apply->step(deadline);
    // In one go past the slice that ends before the commit, telling its progress.
    while (state == GraphMLApply::State::Working && seconds == kInOneGo) {
        tell(kReadShare + (1 - kReadShare) * _apply->progress());
        if (_finished)
            return;
        state = _apply->step(deadline);
    }
    if (state == GraphMLApply::State::Working) {
        tell(kReadShare + (1 - kReadShare) * _apply->progress());
        if (_finished)
            return;
        std::weak_ptr<GraphMLImportRun> weak = self;
        Platform::RunLoop::main()->perform([weak] {
            if (auto run = weak.lock())
                run->applySlice(kSliceSeconds);
        });
        return;
    }
    if (state == GraphMLApply::State::Imported)
        tell(1.0);
    if (_finished)
        return;
    // The document's memory goes now, not with the last holder of the run.
    _reading->document = GraphMLDocument();
    finish(state == GraphMLApply::State::Imported ? Outcome::Imported : Outcome::Failed);
}

void GraphMLImportRun::tell(double done)
{
    if (done <= _told)
        return;
    _told = done;
    // A copy: the progress may end the run, and with it the function.
    if (Progress progress = _progress)
        progress(done);
}

void GraphMLImportRun::finish(Outcome outcome)
{
    _finished = true;
    _graph = nullptr;
    _apply.reset();
    // Kept alive until the completion has returned.
    std::shared_ptr<GraphMLImportRun> self = std::move(_self);
    Completion completion = std::move(_completion);
    _progress = nullptr;
    if (completion)
        completion(outcome);
}

} // namespace ZDatabase
