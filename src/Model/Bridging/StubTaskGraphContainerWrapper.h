#pragma once
// The always-empty task graph of the default-list stub: it wraps the shared
// null object, holds no graph and ignores observers.

#include "Model/Bridging/TaskGraphContainerWrapper.h"

class StubTaskGraphContainerWrapper : public TaskGraphContainerWrapper {
    ZF_CLASS(StubTaskGraphContainerWrapper)
public:
    StubTaskGraphContainerWrapper();

    bool isEmpty() const override { return true; }
    bool supportsSectioning() const override { return false; }
    uint64_t sectionsCount() const override { return 0; }
    ZFoundation::ObjPtr<ZFoundation::Set> vertices() override;
    bool hasVertexWithIdentifier(int64_t) const override { return false; }
    void addStructureChangeObserver(ZFoundation::Object*, Action) override {}
    void removeStructureChangeObserver(ZFoundation::Object*) override {}
    void addContentChangeObserver(ZFoundation::Object*, Action) override {}
    void removeContentChangeObserver(ZFoundation::Object*) override {}
    // Itself: the stub's mode is always 0.
    GraphContainerWrapperCompletion* interfaceCompletion() override { return this; }
    int64_t mode() const override { return 0; }
    void setMode(int64_t) override {}
    void lock() override {}
    void unlock() override {}
};
