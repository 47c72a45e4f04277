// The context's lock guards the queue, the operation list, the flags and the
// completion. The callback holds the context weakly, so the queue never keeps
// its owner alive; the call posted to the main loop holds it strongly until
// it has run. An operation that still runs when the owner lets go of a
// cancelled run may hold the last reference: then the wrappers and the
// picture (which remove model observers and release model objects as they
// go) are handed to the main loop to be released there.

#include "Layout/GraphLayoutContext.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationFillLayoutOperation.h"
#include "Model/Bridging/GraphContainerWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/WrapperFactory.h"
#include "Platform/Core/RunLoop.h"

std::shared_ptr<GraphLayoutContext> GraphLayoutContext::create(GraphContainerWrapper* container,
                                                               std::shared_ptr<GraphLayout> layout)
{
    std::shared_ptr<GraphLayoutContext> context(new GraphLayoutContext(container, std::move(layout)));
    context->setUp();
    return context;
}

GraphLayoutContext::GraphLayoutContext(GraphContainerWrapper* container, std::shared_ptr<GraphLayout> layout)
    : _madeOn(std::this_thread::get_id()), _container(container),
      _graph(container ? container->snapshot() : ZDatabase::GraphContainerSnapshot::empty()),
      _layout(std::move(layout)), _queue(std::make_unique<Platform::OperationQueue>("Layout"))
{
    _queue->setSuspended(true);
    if (_layout)
        _layout->keepGraph(_graph);
    // Lists are asked of task wrappers here, on the main thread.
    WrapperFactory* factory = container ? container->wrapperFactory() : nullptr;
    for (const auto& section : _graph->sections()) {
        ZFoundation::ObjPtr<ZFoundation::Object> list;
        if (factory && !section.vertices.empty())
            if (auto* task = dynamic_cast<TaskWrapper*>(factory->wrapperForObject(section.vertices.front())))
                list = task->list();
        _sectionLists.push_back(list);
    }
}

ZFoundation::Object* GraphLayoutContext::representedListOfSection(uint64_t index) const
{
    return index < _sectionLists.size() ? _sectionLists[index].get() : nullptr;
}

void GraphLayoutContext::setUp()
{
    _fill = std::make_shared<GraphVisualizationFillLayoutOperation>(_layout, _graph, environment());
    {
        std::lock_guard lock(_mutex);
        _operations.push_back(_fill);
        _queue->addOperation(_fill);
    }
    std::weak_ptr<GraphLayoutContext> weak = weak_from_this();
    _termination.observe(kApplicationWillTerminate, nullptr, [weak](const std::string&, const void*) {
        if (auto context = weak.lock())
            context->cancelAll();
    });
}

GraphLayoutContext::~GraphLayoutContext()
{
    _termination.reset();
    {
        std::lock_guard lock(_mutex);
        invalidateQueueLocked();
    }
    if (std::this_thread::get_id() != _madeOn)
        releaseOnMainThread();
}

void GraphLayoutContext::releaseOnMainThread()
{
    // Raw references, so that no copy of the work can drop the last one here.
    std::vector<ZFoundation::Object*> objects;
    objects.push_back(_container.leak());
    for (auto& list : _sectionLists)
        objects.push_back(list.leak());
    _sectionLists.clear();
    auto* graph = new std::shared_ptr<const ZDatabase::GraphContainerSnapshot>(std::move(_graph));
    auto* layout = new std::shared_ptr<GraphLayout>(std::move(_layout));
    Platform::RunLoop::main()->perform([objects, graph, layout] {
        delete layout;
        delete graph;
        for (ZFoundation::Object* object : objects)
            ZFoundation::releaseObject(object);
    });
}

int32_t GraphLayoutContext::environment() const { return GraphLayoutVertex::kScreen; }

void GraphLayoutContext::enqueueOperation(const OperationPtr& operation, const std::vector<OperationPtr>& after,
                                          Platform::OperationQueue* queue)
{
    if (!operation)
        return;
    std::lock_guard lock(_mutex);
    if (!_queue || _cancelled)
        return;
    for (const auto& prerequisite : after)
        operation->addDependency(prerequisite);
    callbackOperationLocked()->addDependency(operation);
    _operations.push_back(operation);
    (queue ? queue : _queue.get())->addOperation(operation);
}

void GraphLayoutContext::setCompletion(Completion completion)
{
    std::lock_guard lock(_mutex);
    _completion = std::move(completion);
}

GraphLayoutContext::Completion GraphLayoutContext::completion() const
{
    std::lock_guard lock(_mutex);
    return _completion;
}

void GraphLayoutContext::start()
{
    std::lock_guard lock(_mutex);
    if (_started || !_queue)
        return;
    _started = true;
    const OperationPtr& callback = callbackOperationLocked();
    for (const auto& operation : _operations)
        callback->addDependency(operation);
    _queue->addOperation(callback);
    _queue->setSuspended(false);
}

void GraphLayoutContext::cancelAll()
{
    std::lock_guard lock(_mutex);
    _cancelled = true;
    invalidateQueueLocked();
}

bool GraphLayoutContext::isCancelled() const
{
    std::lock_guard lock(_mutex);
    return _cancelled;
}

const GraphLayoutContext::OperationPtr& GraphLayoutContext::callbackOperationLocked()
{
    if (!_callback) {
        std::weak_ptr<GraphLayoutContext> weak = weak_from_this();
        _callback = std::make_shared<Platform::Operation>([weak] {
            if (auto context = weak.lock())
                context->queueDidFinishAllOperations();
        });
    }
    return _callback;
}

void GraphLayoutContext::queueDidFinishAllOperations()
{
    {
        std::lock_guard lock(_mutex);
        if (_cancelled)
            return;
        invalidateQueueLocked();
    }
    // A cancel that comes while the call waits for the main loop drops it.
    Platform::RunLoop::main()->perform([context = shared_from_this()] {
        if (context->isCancelled())
            return;
        if (auto completion = context->completion())
            completion(context->layout());
    });
}

void GraphLayoutContext::invalidateQueueLocked()
{
    // Operations on other queues (the Graphviz thread) are cancelled too.
    for (const auto& operation : _operations)
        operation->cancel();
    _operations.clear();
    _queue.reset();
}

std::shared_ptr<GraphLayoutContext> GraphPrintLayoutContext::create(GraphContainerWrapper* container,
                                                                    std::shared_ptr<GraphLayout> layout)
{
    std::shared_ptr<GraphPrintLayoutContext> context(new GraphPrintLayoutContext(container, std::move(layout)));
    context->setUp();
    return context;
}

int32_t GraphPrintLayoutContext::environment() const { return GraphLayoutVertex::kPrint; }
