// The lists container reads stored rows only, so lists made here and not
// yet committed are remembered: a second new list before the commit goes
// after the first and does not turn a second stub into a list.

#include "Model/Bridging/ListsContainerWrapper.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/Container.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/DataManager.h"
#include "Model/ModelQueries.h"
#include "Model/TaskList.h"

#include <algorithm>

ZF_DEFINE_CLASS(ListsContainerWrapper, ContainerWrapper)

using ZFoundation::ObjPtr;

// Without a database the rows get no factory, and newListWithWeight() and createNewList() return
// null.
ListsContainerWrapper::ListsContainerWrapper(ZFoundation::Container* lists, DatabaseWrapper* database)
    : ContainerWrapper(lists, database ? database->wrapperFactory() : nullptr), _database(database)
{
}

DefaultListStubWrapper* ListsContainerWrapper::defaultListStub()
{
    // transformStubListIntoRealOne() moves the stub out of this field, so a later request makes a
    // fresh one.
    if (!_defaultListStub)
        _defaultListStub = ZFoundation::adopt(new DefaultListStubWrapper(this, _database));
    return _defaultListStub.get();
}

uint64_t ListsContainerWrapper::objectsCount() const
{
    uint64_t count = ContainerWrapper::objectsCount();
    return count ? count : 1;
}

uint64_t ListsContainerWrapper::persistentObjectsCount() const
{
    uint64_t count = ContainerWrapper::persistentObjectsCount();
    return count ? count : 1;
}

ObjPtr<ObjectWrapper> ListsContainerWrapper::objectAtIndex(uint64_t index) const
{
    // Asks the base class for the count, since the override here reports 1 for an empty container.
    // The cast is needed because the stub may first be made by this const call.
    if (ContainerWrapper::objectsCount() == 0)
        return ObjPtr<ObjectWrapper>(const_cast<ListsContainerWrapper*>(this)->defaultListStub());
    return ContainerWrapper::objectAtIndex(index);
}

bool ListsContainerWrapper::hasNoList() const
{
    if (ContainerWrapper::objectsCount() > 0)
        return false;
    // A made list counts only while its state is New; after the commit the stored count above
    // covers it.
    return std::none_of(_madeLists.begin(), _madeLists.end(), [](const ObjPtr<TaskList>& list) {
        return list->state() == ZDatabase::DBObject::New;
    });
}

ListWrapper* ListsContainerWrapper::newListWithWeight(double weight)
{
    ZCRDT::CRDTDatabase* database = _database ? _database->database() : nullptr;
    auto* list = database ? dynamic_cast<TaskList*>(database->createObject(DataManager::listEntity())) : nullptr;
    if (!list)
        return nullptr;
    list->setOrderWeight(weight);
    // Drops the lists that are no longer New, so the vector does not grow with each list made.
    std::erase_if(_madeLists, [](const ObjPtr<TaskList>& made) { return made->state() != ZDatabase::DBObject::New; });
    _madeLists.emplace_back(list);
    return _database->wrapperFactory()->wrapperForList(list);
}

ListWrapper* ListsContainerWrapper::transformStubListIntoRealOne()
{
    // The stub is parked rather than released, because this call may come from one of its own
    // methods.
    if (_defaultListStub)
        _formerStubs.push_back(std::move(_defaultListStub));
    return newListWithWeight(1);
}

void ListsContainerWrapper::keepDefaultListIfNeeded()
{
    if (hasNoList())
        defaultListStub()->transformIntoRealOne();
}

ListWrapper* ListsContainerWrapper::createNewList()
{
    if (!_database || !_database->database())
        return nullptr;
    // Must be asked before the new list is made: that list is New and would turn the answer to
    // false, and the stub would never be converted.
    bool none = hasNoList();
    // Leaves weight 1 to the stub's list, so the new one comes second.
    double weight = 2;
    if (!none) {
        ZDatabase::Entity* lists = DataManager::listEntity();
        weight = ModelQueries::doubleResult(_database->database(),
                                            ModelQueries::statement("SELECT MAX(orderWeight) FROM %@", lists, {}));
        // The query sees stored rows only. With a stored maximum of 3 and an uncommitted list at
        // 4, the loop raises 3 to 4 and the new list gets 5.
        for (const ObjPtr<TaskList>& made : _madeLists)
            if (made->state() == ZDatabase::DBObject::New)
                weight = std::max(weight, made->orderWeight());
        weight += 1;
    }
    ObjPtr<ListWrapper> list(newListWithWeight(weight));
    if (list && none)
        defaultListStub()->transformIntoRealOne();
    return list.get();
}
