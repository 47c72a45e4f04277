/*
 * Builds the task containers of a delegate and of a location from one shared query that differs
 * only in the column compared. The owner's tasksContainer() creates its container on first call
 * and keeps it in _tasks; the container points back to the owner without retaining it. Its
 * reload() therefore watches for the commit that deletes the owner, then forgets the pointer and
 * empties itself.
 */
#include "Model/OwnerTasksContainers.h"

#include "Database/Entity.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(DelegateTasksContainer, TasksContainerSectionedByList)
ZF_DEFINE_CLASS(LocationTasksContainer, TasksContainerSectionedByList)

namespace {

// The tasks whose relationship column holds the owner's row id.
bool initOwnedTasks(TasksContainerSectionedByList* container, ZDatabase::DBObject* owner, const char* column)
{
    // The row id goes into the query, so an owner without a positive one has nothing to match.
    if (!owner || !owner->database() || owner->rowid() <= 0 || !DataManager::taskEntity())
        return false;
    // The outer join keeps tasks that have no list; their list_order_weight is NULL, which SQLite
    // sorts first.
    auto query = adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS t LEFT OUTER JOIN %@ AS lst "
        "ON t.list_id=lst.id WHERE t.%s=%lld ORDER BY list_order_weight, t.orderIndex, t.id",
        DataManager::taskEntity()->tableName(), DataManager::listEntity()->tableName(), column,
        static_cast<long long>(owner->rowid())));
    if (!container->initWithQuery(query.get(), DataManager::taskEntity(), owner->database(), nullptr))
        return false;
    // The owner's entity is observed as well, so that a commit deleting the owner leads to
    // reload().
    container->addObservedEntity(owner->entity());
    return true;
}

// A failed init leaves the slot empty and drops the container, so a request made before the owner
// is stored returns null and a later one tries again.
template <class C, class Owner>
C* ownedContainer(ZFoundation::ObjPtr<ZFoundation::Object>& slot, Owner* owner, C* (C::*init)(Owner*))
{
    if (!slot) {
        auto container = adopt(new C());
        if ((container.get()->*init)(owner))
            slot = container;
    }
    return static_cast<C*>(slot.get());
}

} // namespace

DelegateTasksContainer* DelegateTasksContainer::initWithDelegate(Delegate* delegate)
{
    _delegate = delegate;
    return initOwnedTasks(this, delegate, "delegate_id") ? this : nullptr;
}

LocationTasksContainer* LocationTasksContainer::initWithLocation(Location* location)
{
    _location = location;
    return initOwnedTasks(this, location, "location_id") ? this : nullptr;
}

void DelegateTasksContainer::reload()
{
    TasksContainerSectionedByList::reload();
    // The pointer is not counted, so it must be cleared in the very commit that deletes the
    // delegate. Later reloads then skip this check.
    if (_delegate && commitDeleted(DataManager::delegateEntity(), _delegate)) {
        _delegate = nullptr;
        showNoTasks();
    }
}

void LocationTasksContainer::reload()
{
    TasksContainerSectionedByList::reload();
    // The same rule as for the delegate: the uncounted pointer is cleared before it can dangle.
    if (_location && commitDeleted(DataManager::locationEntity(), _location)) {
        _location = nullptr;
        showNoTasks();
    }
}

DelegateTasksContainer* Delegate::tasksContainer()
{
    return ownedContainer(_tasks, this, &DelegateTasksContainer::initWithDelegate);
}

LocationTasksContainer* Location::tasksContainer()
{
    return ownedContainer(_tasks, this, &LocationTasksContainer::initWithLocation);
}
