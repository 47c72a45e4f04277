#include "Model/Bridging/ContainerWrapperBuilder.h"

#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ContainerIdleUXDecorator.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/ContainerUXDecorator.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/CompletionContainerDecorator.h"
#include "Model/OverdueTrackingContainerDecorator.h"

using ZFoundation::adopt;
using ZFoundation::Container;
using ZFoundation::ObjPtr;

ObjPtr<Container> ContainerWrapperBuilder::decorateTaskContainer(Container* container, uint32_t mask)
{
    ObjPtr<Container> c(container);
    if (!c)
        return c;
    if (mask & TaskDecoration::OverdueTracking)
        c = adopt<Container>(new OverdueTrackingContainerDecorator(c.get()));
    if (mask & TaskDecoration::Completion)
        c = adopt<Container>(new CompletionContainerDecorator(c.get()));
    if (mask & TaskDecoration::UX)
        c = adopt<Container>(new ZFoundation::ContainerUXDecorator(c.get()));
    if (mask & TaskDecoration::IdleUX)
        c = adopt<Container>(new ZFoundation::ContainerIdleUXDecorator(c.get(), kIdleInterval));
    if (mask & TaskDecoration::FlatSectioning)
        c = adopt<Container>(new ZFoundation::ContainerFlatSectioningDecorator(c.get()));
    if (mask & TaskDecoration::UI)
        c = adopt<Container>(new ZFoundation::ContainerUIDecorator(c.get()));
    return c;
}

ObjPtr<TasksContainerWrapper> ContainerWrapperBuilder::wrapperForTaskContainer(Container* container,
                                                                              WrapperFactory* factory, uint32_t mask)
{
    ObjPtr<Container> top = decorateTaskContainer(container, mask);
    if (!top)
        return {};
    return adopt(new TasksContainerWrapper(top.get(), factory));
}
