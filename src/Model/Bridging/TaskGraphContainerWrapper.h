#pragma once
// The graph container wrapper the facade hands out for task graphs: it also
// reaches the completion filter and the UX decorator of its stack.

#include "Model/Bridging/GraphContainerWrapper.h"
#include "Model/Bridging/GraphContainerWrapperInterfaces.h"

namespace ZDatabase {
class GraphContainerUXDecorator;
}
class CompletionGraphContainerDecorator;

class TaskGraphContainerWrapper : public GraphContainerWrapper,
                                  public GraphContainerWrapperCompletion,
                                  public GraphContainerWrapperUX {
    ZF_CLASS(TaskGraphContainerWrapper)
public:
    TaskGraphContainerWrapper(ZDatabase::GraphContainer* container, WrapperFactory* factory);

    // The first such decorator from the outermost inward, or null.
    CompletionGraphContainerDecorator* completionDecorator() const;
    ZDatabase::GraphContainerUXDecorator* uxDecorator() const;
    // This wrapper when the matching decorator is in the stack, else null.
    virtual GraphContainerWrapperCompletion* interfaceCompletion();
    virtual GraphContainerWrapperUX* interfaceUX();

    // The UX decorator's; nothing without one.
    void lock() override;
    void unlock() override;
    // The completion decorator's (it keeps 32 bits); 0 and nothing without one.
    int64_t mode() const override;
    void setMode(int64_t mode) override;

protected:
    TaskGraphContainerWrapper(ZFoundation::Object* object, WrapperFactory* factory);

private:
    template <class D>
    D* firstDecorator() const;
};
