#pragma once
// Stacks the decorators a mask names over a model container, innermost
// first in the fixed order of the bits, and wraps the outermost one for the
// user interface. A built stack never changes. Keeps nothing.

#include "Foundation/FoundationClass.h"

#include <cstdint>

namespace ZFoundation {
class Container;
}
namespace ZDatabase {
class GraphContainer;
class IGraph;
} // namespace ZDatabase

class TaskGraphContainerWrapper;
class TasksContainerWrapper;
class WrapperFactory;

namespace TaskDecoration {
enum : uint32_t {
    OverdueTracking = 0x01,
    Completion = 0x02,
    UX = 0x04,
    // As UX, and lets the held rows go after 90 seconds without input.
    IdleUX = 0x08,
    FlatSectioning = 0x10,
    UI = 0x20,
};
} // namespace TaskDecoration

// Any other bit of a graph mask is ignored.
namespace GraphDecoration {
enum : uint32_t {
    OverdueTracking = 0x01,
    Completion = 0x02,
    UX = 0x04,
    // Shown-only links through hidden tasks, searched in the root graph;
    // left out while the setting "DisableImaginaryLinks" is on.
    ImaginaryLinks = 0x40,
};
} // namespace GraphDecoration

class ContainerWrapperBuilder {
public:
    static constexpr double kIdleInterval = 90.0;

    // The container itself for mask 0; null for a null container.
    static ZFoundation::ObjPtr<ZFoundation::Container> decorateTaskContainer(ZFoundation::Container* container,
                                                                            uint32_t mask);
    // The same for a task graph; the setting is read now.
    static ZFoundation::ObjPtr<ZDatabase::GraphContainer>
    decorateTaskGraphContainer(ZDatabase::GraphContainer* container, const ZDatabase::IGraph* rootGraph, uint32_t mask);
    // A new wrapper over decorateTaskContainer's result.
    static ZFoundation::ObjPtr<TasksContainerWrapper> wrapperForTaskContainer(ZFoundation::Container* container,
                                                                             WrapperFactory* factory, uint32_t mask);
    // A new wrapper over decorateTaskGraphContainer's result. `rootGraph` is
    // the full task graph the imaginary links are searched in.
    static ZFoundation::ObjPtr<TaskGraphContainerWrapper>
    wrapperForTaskGraphContainer(ZDatabase::GraphContainer* container, const ZDatabase::IGraph* rootGraph,
                                 WrapperFactory* factory, uint32_t mask);
};
