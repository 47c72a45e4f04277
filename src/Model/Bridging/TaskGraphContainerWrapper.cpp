/*
 * Finds the completion and UX decorators in a graph container's stack and forwards mode and lock
 * calls to them. The search is repeated on each call, so no decorator pointer is stored that could
 * go stale. Without the matching decorator, setMode(), lock() and unlock() do nothing and mode()
 * is 0.
 */
#include "Model/Bridging/TaskGraphContainerWrapper.h"

#include "Graph/GraphContainerUXDecorator.h"
#include "Model/CompletionGraphContainerDecorator.h"

ZF_DEFINE_CLASS(TaskGraphContainerWrapper, GraphContainerWrapper)

TaskGraphContainerWrapper::TaskGraphContainerWrapper(ZDatabase::GraphContainer* container, WrapperFactory* factory)
    : GraphContainerWrapper(container, factory)
{
}

TaskGraphContainerWrapper::TaskGraphContainerWrapper(ZFoundation::Object* object, WrapperFactory* factory)
    : GraphContainerWrapper(object, factory)
{
}

// Walks from the outermost container inwards and returns the first layer of type D, so an outer
// decorator hides a deeper one of the same type. With UX over completion over a plain container, a
// search for completion fails on the first layer, follows decorated() and matches on the second.
template <class D>
D* TaskGraphContainerWrapper::firstDecorator() const
{
    for (ZDatabase::GraphContainer* container = this->container(); container;) {
        if (auto* found = dynamic_cast<D*>(container))
            return found;
        auto* decorator = dynamic_cast<ZDatabase::GraphContainerDecorator*>(container);
        // A layer that is not a decorator has nothing beneath it to follow, so the walk ends with
        // null.
        container = decorator ? decorator->decorated() : nullptr;
    }
    return nullptr;
}

CompletionGraphContainerDecorator* TaskGraphContainerWrapper::completionDecorator() const
{
    return firstDecorator<CompletionGraphContainerDecorator>();
}

ZDatabase::GraphContainerUXDecorator* TaskGraphContainerWrapper::uxDecorator() const
{
    return firstDecorator<ZDatabase::GraphContainerUXDecorator>();
}

GraphContainerWrapperCompletion* TaskGraphContainerWrapper::interfaceCompletion()
{
    // Null tells the caller that there is no completion layer and so no mode to set.
    return completionDecorator() ? this : nullptr;
}

GraphContainerWrapperUX* TaskGraphContainerWrapper::interfaceUX() { return uxDecorator() ? this : nullptr; }

void TaskGraphContainerWrapper::lock()
{
    if (ZDatabase::GraphContainerUXDecorator* ux = uxDecorator())
        ux->lock();
}

void TaskGraphContainerWrapper::unlock()
{
    // Looks the decorator up again, so it reaches the one lock() used only while that is still the
    // first UX layer.
    if (ZDatabase::GraphContainerUXDecorator* ux = uxDecorator())
        ux->unlock();
}

int64_t TaskGraphContainerWrapper::mode() const
{
    CompletionGraphContainerDecorator* completion = completionDecorator();
    return completion ? completion->mode() : 0;
}

void TaskGraphContainerWrapper::setMode(int64_t mode)
{
    // Narrowed to 32 bits, so the mode must fit int32_t: 4294967297 would arrive as 1.
    if (CompletionGraphContainerDecorator* completion = completionDecorator())
        completion->setMode(static_cast<int32_t>(mode));
}
