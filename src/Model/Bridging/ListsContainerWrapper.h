#pragma once
// The task lists. While no list is stored it shows one row, the default-
// list stub, which becomes a stored list with weight 1 on first use; a new
// list made while none exists takes the stub's place along with it.

#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DefaultListStubWrapper.h"

#include <vector>

class DatabaseWrapper;
class ListWrapper;
class TaskList;

class ListsContainerWrapper : public ContainerWrapper, public DefaultListStubWrapperDelegate {
    ZF_CLASS(ListsContainerWrapper)
public:
    // Rows are wrapped by the facade's factory.
    ListsContainerWrapper(ZFoundation::Container* lists, DatabaseWrapper* database);

    // Made on first request (again after it became a stored list). Borrowed.
    DefaultListStubWrapper* defaultListStub();

    // With no list: 1 and the stub at every index.
    uint64_t objectsCount() const override;
    uint64_t persistentObjectsCount() const override;
    bool isEmpty() const override { return false; }
    ZFoundation::ObjPtr<ObjectWrapper> objectAtIndex(uint64_t index) const override;
    ZFoundation::ObjPtr<ObjectWrapper> objectAtIndexPath(::IndexPath path) const override;

    ListWrapper* transformStubListIntoRealOne() override;
    // With no list, the stub becomes a stored list.
    void keepDefaultListIfNeeded();
    // A new list after the last one; with no list it follows the stub,
    // which becomes a stored list of weight 1. Nothing is committed.
    ListWrapper* createNewList();

private:
    // No stored list and none made here that waits for its commit.
    bool hasNoList() const;
    ListWrapper* newListWithWeight(double weight);

    DatabaseWrapper* _database;
    ZFoundation::ObjPtr<DefaultListStubWrapper> _defaultListStub;
    // Stubs turned into lists stay alive: one may be running the change.
    std::vector<ZFoundation::ObjPtr<DefaultListStubWrapper>> _formerStubs;
    // Lists made here; those not yet stored count as lists.
    std::vector<ZFoundation::ObjPtr<TaskList>> _madeLists;
};
