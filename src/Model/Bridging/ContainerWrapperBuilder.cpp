/*
 * Builds a stack from the inside out: one owning pointer holds the current outermost container,
 * and each requested step replaces it with a decorator made over it. Both wrapper functions build
 * their stack first and hand its top, with the factory, to a new wrapper. Task decorators are
 * ready once constructed, while graph decorators have a separate initialisation that can fail and
 * end the build with null.
 */
#include "Model/Bridging/ContainerWrapperBuilder.h"

#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ContainerIdleUXDecorator.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/ContainerUXDecorator.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/CompletionContainerDecorator.h"
#include "Model/CompletionGraphContainerDecorator.h"
#include "Model/OverdueTrackingContainerDecorator.h"
#include "Model/OverdueTrackingGraphContainerDecorator.h"
#include "Model/TaskGraphImaginaryEdgesDecorator.h"
#include "Platform/Core/UserDefaults.h"

using ZFoundation::adopt;
using ZFoundation::Container;
using ZFoundation::ObjPtr;

ObjPtr<Container> ContainerWrapperBuilder::decorateTaskContainer(Container* container, uint32_t mask)
{
    ObjPtr<Container> c(container);
    if (!c)
        return c;
    // The order of these tests is the nesting order, whatever the caller had in mind: mask 0x31
    // puts overdue tracking innermost, flat sectioning over it and the UI decorator outermost.
    // Moving a test changes which rows the later decorators see.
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
    // Stays last so that it sits over flat sectioning and works on the list that includes the
    // header rows.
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

namespace {

// A new graph decorator of class D over `container`, or null.
template <class D, class... Arguments>
ObjPtr<ZDatabase::GraphContainer> decorated(ZDatabase::GraphContainer* container, Arguments... arguments)
{
    auto decorator = adopt(new D());
    // On failure the owning pointer releases the half-made decorator on return.
    if (!decorator->initWithContainer(container, arguments...))
        return {};
    return ObjPtr<ZDatabase::GraphContainer>(decorator);
}

} // namespace

ObjPtr<ZDatabase::GraphContainer>
ContainerWrapperBuilder::decorateTaskGraphContainer(ZDatabase::GraphContainer* container,
                                                    const ZDatabase::IGraph* rootGraph, uint32_t mask)
{
    ObjPtr<ZDatabase::GraphContainer> c(container);
    // Each step tests `c` again because the one before may have failed. A failure thus yields null
    // for the whole stack, never a stack lacking a requested decorator.
    if (c && (mask & GraphDecoration::OverdueTracking))
        c = decorated<OverdueTrackingGraphContainerDecorator>(c.get());
    if (c && (mask & GraphDecoration::Completion))
        c = decorated<CompletionGraphContainerDecorator>(c.get());
    if (c && (mask & GraphDecoration::UX))
        c = decorated<ZDatabase::GraphContainerUXDecorator>(c.get());
    // Unlike a failed initialisation, a null root graph or the user default being set only skips
    // this step and keeps the stack built so far. The default is read at each build, so changing
    // it leaves existing stacks alone.
    if (c && (mask & GraphDecoration::ImaginaryLinks) && rootGraph &&
        !Platform::UserDefaults::standard().boolForKey("DisableImaginaryLinks"))
        c = decorated<TaskGraphImaginaryEdgesDecorator>(c.get(), rootGraph);
    return c;
}

ObjPtr<TaskGraphContainerWrapper> ContainerWrapperBuilder::wrapperForTaskGraphContainer(
    ZDatabase::GraphContainer* container, const ZDatabase::IGraph* rootGraph, WrapperFactory* factory, uint32_t mask)
{
    ObjPtr<ZDatabase::GraphContainer> top = decorateTaskGraphContainer(container, rootGraph, mask);
    if (!top)
        return {};
    return adopt(new TaskGraphContainerWrapper(top.get(), factory));
}
