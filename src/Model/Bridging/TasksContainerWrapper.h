#pragma once
// A container wrapper over a list of tasks. Adds the completion filter of
// a completion decorator in its stack and a flag the views read for the
// contents of one list.

#include "Model/Bridging/ContainerWrapper.h"

class CompletionContainerDecorator;

class TasksContainerWrapper : public ContainerWrapper, public GraphContainerWrapperCompletion {
    ZF_CLASS(TasksContainerWrapper)
public:
    TasksContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory);

    // The first completion decorator from the outside in, or null.
    CompletionContainerDecorator* completionDecorator() const;
    virtual GraphContainerWrapperCompletion* interfaceCompletion();

    // The decorator keeps 32 bits of the mode. Each needs the decorator.
    int64_t mode() const override;
    void setMode(int64_t mode) override;
    // Locked with a non-zero mode, rows do not move while the user works.
    virtual void lock();
    virtual void unlock();

    virtual bool isSingleSectioned() const { return _singleSectioned; }
    void setSingleSectioned(bool singleSectioned) { _singleSectioned = singleSectioned; }

private:
    bool _singleSectioned = false;
};
