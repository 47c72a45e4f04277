#include "Graph/GraphMLImportRun.h"

#include "Foundation/String.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLDocument.h"
#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ZDatabase {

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
                if (auto run = weak.lock(); run && !run->_finished && run->_progress)
                    Progress(run->_progress)(done);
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

void GraphMLImportRun::cancel()
{
    if (_finished)
        return;
    _reading->cancelled.store(true, std::memory_order_release);
    finish(Outcome::Cancelled);
}

bool GraphMLImportRun::finishWithin(double seconds)
{
    if (_finished)
        return true;
    {
        std::unique_lock<std::mutex> lock(_reading->mutex);
        if (!_reading->done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _reading->read; }))
            return false;
    }
    apply();
    return true;
}

void GraphMLImportRun::apply()
{
    if (_finished)
        return;
    {
        std::lock_guard<std::mutex> lock(_reading->mutex);
        if (!_reading->read)
            return;
    }
    auto path = ZFoundation::adopt(ZFoundation::String::fromUTF8(_path));
    bool imported = _graph && _graph->importGraphMLDocument(path.get(), _reading->document);
    // The document's memory goes now, not with the last holder of the run.
    _reading->document = GraphMLDocument();
    finish(imported ? Outcome::Imported : Outcome::Failed);
}

void GraphMLImportRun::finish(Outcome outcome)
{
    _finished = true;
    _graph = nullptr;
    // Kept alive until the completion has returned.
    std::shared_ptr<GraphMLImportRun> self = std::move(_self);
    Completion completion = std::move(_completion);
    _progress = nullptr;
    if (completion)
        completion(outcome);
}

} // namespace ZDatabase
