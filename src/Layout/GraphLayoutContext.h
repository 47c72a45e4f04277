#pragma once
// One layout run: the queue "Layout" (made suspended) with the fill
// operation, the operations callers and operations enqueue, and a final
// callback that depends on every one of them. When it has run, the
// completion is called on the main run loop with the filled result.
//
// The run is made on the main thread over a graph container wrapper; it
// takes the wrapper's picture of the graph then, with the list each section
// stands for, and its operations read only that picture, never the live
// containers the main thread goes on changing.
//
// An operation that spawns another does so from its own body, naming itself
// as a prerequisite, so the callback can never start before it is registered.
// Operations may be enqueued on another queue (the Graphviz thread); they
// are cancelled with the run all the same.

#include "Foundation/Object.h"
#include "Graph/GraphContainerSnapshot.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/OperationQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class GraphContainerWrapper;
class GraphLayout;

class GraphLayoutContext : public std::enable_shared_from_this<GraphLayoutContext> {
public:
    using OperationPtr = std::shared_ptr<Platform::Operation>;
    using Completion = std::function<void(const std::shared_ptr<GraphLayout>&)>;
    // Posted by the application as it quits: every run is cancelled.
    static constexpr const char* kApplicationWillTerminate = "ApplicationWillTerminate";

    // The container wrapper (retained) and result are kept, the picture is
    // taken; the fill operation is queued. Main thread.
    static std::shared_ptr<GraphLayoutContext> create(GraphContainerWrapper* container,
                                                      std::shared_ptr<GraphLayout> layout);
    virtual ~GraphLayoutContext();

    GraphLayoutContext(const GraphLayoutContext&) = delete;
    GraphLayoutContext& operator=(const GraphLayoutContext&) = delete;

    // 0 for the screen; the print variant answers 1.
    virtual int32_t environment() const;

    // Makes `operation` wait for each prerequisite, makes the callback wait
    // for it, then queues it (on `queue`, or the run's own). Dropped once the
    // run was cancelled or has finished.
    void enqueueOperation(const OperationPtr& operation, const std::vector<OperationPtr>& after = {},
                          Platform::OperationQueue* queue = nullptr);

    void setCompletion(Completion completion);
    Completion completion() const;

    // Queues the callback after everything queued so far and resumes the queue. Once.
    void start();
    // Cancels every operation of the run and drops the queue; no completion
    // is posted afterwards. To abandon a run, clear the completion first.
    void cancelAll();
    bool isCancelled() const;

    const OperationPtr& operationFillLayout() const { return _fill; }
    const std::shared_ptr<GraphLayout>& layout() const { return _layout; }
    // Main thread only.
    GraphContainerWrapper* container() const { return _container.get(); }
    // What the operations read, from any thread.
    const std::shared_ptr<const ZDatabase::GraphContainerSnapshot>& graph() const { return _graph; }
    // The list (wrapper) of a task of the section, or null.
    ZFoundation::Object* representedListOfSection(uint64_t index) const;

protected:
    GraphLayoutContext(GraphContainerWrapper* container, std::shared_ptr<GraphLayout> layout);
    // The second step of making a context, once it is shared.
    void setUp();

private:
    const OperationPtr& callbackOperationLocked();
    // The wrappers and the picture go to the main loop to be released.
    void releaseOnMainThread();
    void queueDidFinishAllOperations();
    void invalidateQueueLocked();

    std::thread::id _madeOn; // the main thread
    ZFoundation::ObjPtr<GraphContainerWrapper> _container;
    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> _graph;
    std::vector<ZFoundation::ObjPtr<ZFoundation::Object>> _sectionLists;
    std::shared_ptr<GraphLayout> _layout;
    mutable std::mutex _mutex;
    std::unique_ptr<Platform::OperationQueue> _queue;
    std::vector<OperationPtr> _operations; // every operation of the run, for cancelling
    OperationPtr _fill;
    OperationPtr _callback;
    Completion _completion;
    bool _cancelled = false;
    bool _started = false;
    Platform::NotificationObservation _termination;
};

// The same run for printing.
class GraphPrintLayoutContext : public GraphLayoutContext {
public:
    static std::shared_ptr<GraphLayoutContext> create(GraphContainerWrapper* container,
                                                      std::shared_ptr<GraphLayout> layout);
    int32_t environment() const override;

private:
    using GraphLayoutContext::GraphLayoutContext;
};
