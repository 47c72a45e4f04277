#pragma once
// Stacks the decorators a mask names over a model container, innermost
// first in the fixed order of the bits, and wraps the outermost one for the
// user interface. A built stack never changes. Keeps nothing.

#include "Foundation/FoundationClass.h"

#include <cstdint>

namespace ZFoundation {
class Container;
}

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

class ContainerWrapperBuilder {
public:
    static constexpr double kIdleInterval = 90.0;

    // The container itself for mask 0; null for a null container.
    static ZFoundation::ObjPtr<ZFoundation::Container> decorateTaskContainer(ZFoundation::Container* container,
                                                                            uint32_t mask);
    // A new wrapper over decorateTaskContainer's result.
    static ZFoundation::ObjPtr<TasksContainerWrapper> wrapperForTaskContainer(ZFoundation::Container* container,
                                                                             WrapperFactory* factory, uint32_t mask);
};
