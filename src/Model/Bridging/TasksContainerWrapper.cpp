#include "Model/Bridging/TasksContainerWrapper.h"

#include "Model/CompletionContainerDecorator.h"

ZF_DEFINE_CLASS(TasksContainerWrapper, ContainerWrapper)

TasksContainerWrapper::TasksContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory)
    : ContainerWrapper(container, factory)
{
}

CompletionContainerDecorator* TasksContainerWrapper::completionDecorator() const
{
    return findInStack<CompletionContainerDecorator>();
}

GraphContainerWrapperCompletion* TasksContainerWrapper::interfaceCompletion()
{
    return completionDecorator() ? this : nullptr;
}

int64_t TasksContainerWrapper::mode() const
{
    auto* d = completionDecorator();
    return d ? d->mode() : 0;
}

void TasksContainerWrapper::setMode(int64_t mode)
{
    if (auto* d = completionDecorator())
        d->setMode(static_cast<int32_t>(mode));
}

void TasksContainerWrapper::lock()
{
    if (auto* d = completionDecorator())
        d->lock();
}

void TasksContainerWrapper::unlock()
{
    if (auto* d = completionDecorator())
        d->unlock();
}
