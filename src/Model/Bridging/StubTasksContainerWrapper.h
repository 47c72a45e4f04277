/*
 * Answers a task list's queries with fixed values and turns its changes into no-ops, so code that
 * expects a task list can run with no container or factory behind it.
 */
#pragma once
// The task list of the default-list stub: no container, no rows, no
// sections; observers are ignored and it equals nothing, not even itself.

#include "Model/Bridging/TasksContainerWrapper.h"

class StubTasksContainerWrapper : public TasksContainerWrapper {
    ZF_CLASS(StubTasksContainerWrapper)
public:
    StubTasksContainerWrapper() : TasksContainerWrapper(nullptr, nullptr) {}

    // An isEqual() test cannot recognise the stub; compare pointers instead.
    bool isEqual(const ZFoundation::Object*) const override { return false; }
    uint64_t objectsCount() const override { return 0; }
    uint64_t persistentObjectsCount() const override { return 0; }
    bool isEmpty() const override { return true; }
    uint64_t indexOfObject(const ObjectWrapper*) const override { return NotFound; }
    bool supportsSectioning() const override { return false; }
    uint64_t sectionsCount() const override { return 0; }
    // True although sectionsCount() is 0, so it does not promise that a first section exists.
    bool isSingleSectioned() const override { return true; }

    void addChangeObserver(ZFoundation::Object*, ObserverTable::Action) override {}
    void removeChangeObserver(ZFoundation::Object*) override {}
    void addPersistentChangeObserver(ZFoundation::Object*, ObserverTable::Action) override {}
    void removePersistentChangeObserver(ZFoundation::Object*) override {}

    // Non-null, so callers can use the completion interface, but mode() stays 0 whatever setMode()
    // is given.
    GraphContainerWrapperCompletion* interfaceCompletion() override { return this; }
    int64_t mode() const override { return 0; }
    void setMode(int64_t) override {}
    // No lock state is kept, so these calls need not be paired.
    void lock() override {}
    void unlock() override {}
};
