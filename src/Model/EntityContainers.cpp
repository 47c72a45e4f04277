/*
 * Builds ordered, SQL-backed containers of lists, tags, delegates and locations, and works out for
 * some of them what kind of change a commit brought. The initWithDatabase methods supply an entity
 * and an order, mostly through initOrdered, and DataManager makes its four shared containers on
 * first request. Lists and tags share a reload that sorts changes into count, content and order;
 * moveRow writes a new weight, which that reload reports once committed. Locations with tasks also
 * observe the task entity, since tasks decide which locations belong.
 */
#include "Model/EntityContainers.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/OrderWeights.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(WeightOrderedContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(ListsContainer, WeightOrderedContainer)
ZF_DEFINE_CLASS(TagsContainer, WeightOrderedContainer)
ZF_DEFINE_CLASS(DelegatesContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(LocationsContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(LocationsWithAssignedTasksContainer, ZDatabase::DBObjectsContainer)

namespace {

// Every row of the entity's table in the order of the columns given.
bool initOrdered(ZDatabase::DBObjectsContainer* container, ZDatabase::Entity* entity,
                 ZDatabase::Database* database, const char* order)
{
    if (!entity || !database)
        return false;
    // The order string goes into the SQL as it stands, so it must be a fixed list of column names,
    // as the callers pass.
    auto query = adopt(new ZFoundation::String("SELECT rowid AS rowid, * FROM %@ ORDER BY %s", entity->tableName(),
                                               order));
    return container->initWithQuery(query.get(), entity, database, nullptr);
}

// Makes the container that the slot caches, on first request. A failed init leaves the slot empty,
// so a later call tries again; the unchecked cast holds because each slot is used with one class
// only.
template <class C>
C* sharedContainer(ZFoundation::ObjPtr<ZFoundation::Object>& slot, ZDatabase::Database* database)
{
    if (!slot && database) {
        auto container = adopt(new C());
        if (container->initWithDatabase(database))
            slot = container;
    }
    return static_cast<C*>(slot.get());
}

} // namespace

void WeightOrderedContainer::reload()
{
    clearChangeFlags();
    // Any insert or delete counts: the query takes every row of the table, so nothing has to be
    // compared with the previous rows.
    bool count = !TaskChanges::inserted(database(), entity()).empty() ||
                 !TaskChanges::deleted(database(), entity()).empty();
    bool content = false, order = false;
    for (const auto& row : TaskChanges::updated(database(), entity())) {
        // A row with a new weight reports order even if other keys changed with it; a list that
        // only gets a new title reports content.
        if (TaskChanges::changedKey(row.get(), TaskModelKeys::orderWeight()))
            order = true;
        else if (TaskChanges::hasChangedKeys(row.get()))
            content = true;
        if (count && content && order)
            break;
    }
    setObjectCountChanged(count);
    setObjectContentChanged(content);
    setObjectOrderChanged(order);
}

// Only the moved row is written; its neighbours keep their weights. The container does not reorder
// here: the order flag comes from reload, when the new weight is among the committed updates.
void WeightOrderedContainer::moveRow(uint64_t from, uint64_t to)
{
    // An index without a row reads as weight 0.
    auto weightAt = [this](uint64_t index) {
        auto* row = dynamic_cast<ZDatabase::DBObject*>(objectAtIndex(index));
        return row ? row->doubleForKey(TaskModelKeys::orderWeight()).second : 0.0;
    };
    double weight = 0;
    if (!OrderWeights::weightForMove(weightAt, count(), from, to, weight))
        return;
    if (auto* row = dynamic_cast<ZDatabase::DBObject*>(objectAtIndex(from)))
        row->setDouble(TaskModelKeys::orderWeight(), weight);
}

ListsContainer* ListsContainer::initWithDatabase(ZDatabase::Database* database)
{
    return initOrdered(this, DataManager::listEntity(), database, "orderWeight, id") ? this : nullptr;
}

TagsContainer* TagsContainer::initWithDatabase(ZDatabase::Database* database)
{
    return initOrdered(this, DataManager::tagEntity(), database, "orderWeight, title, id") ? this : nullptr;
}

// Compares the rows one by one, so the cost grows with the number of tags. Null matches nothing,
// and rows without a title are passed over.
bool TagsContainer::containsTagWithTitle(const ZFoundation::String* title)
{
    if (!title)
        return false;
    for (uint64_t i = 0, n = count(); i < n; ++i) {
        auto* row = dynamic_cast<ZDatabase::DBObject*>(objectAtIndex(i));
        auto* rowTitle = row ? dynamic_cast<ZFoundation::String*>(row->objectForKey(TaskModelKeys::title())) : nullptr;
        if (rowTitle && rowTitle->isEqualToString(title))
            return true;
    }
    return false;
}

DelegatesContainer* DelegatesContainer::initWithDatabase(ZDatabase::Database* database)
{
    return initOrdered(this, DataManager::delegateEntity(), database, "name, identifier_AContacts, id") ? this
                                                                                                        : nullptr;
}

LocationsContainer* LocationsContainer::initWithDatabase(ZDatabase::Database* database)
{
    return initOrdered(this, DataManager::locationEntity(), database, "title, id") ? this : nullptr;
}

LocationsWithAssignedTasksContainer* LocationsWithAssignedTasksContainer::initWithDatabase(ZDatabase::Database* database)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    ZDatabase::Entity* locations = DataManager::locationEntity();
    if (!database || !tasks || !locations)
        return nullptr;
    // The inner select yields each used location_id once, however many tasks share it; locations
    // that no task refers to stay out.
    auto query = adopt(new ZFoundation::String(
        "WITH used_location_ids(id) AS (SELECT location_id FROM %@ WHERE location_id NOT NULL GROUP BY location_id) "
        "SELECT rowid AS rowid, * FROM %@ WHERE id IN used_location_ids ORDER BY title, id;",
        tasks->tableName(), locations->tableName()));
    if (!initWithQuery(query.get(), locations, database, nullptr))
        return nullptr;
    // The rows are locations, but a commit that touches only tasks can change which of them
    // belong, so tasks must be observed too.
    addObservedEntity(tasks);
    return this;
}

// The rows change when a new task brings a location not among them, a task
// changes its location, a task with a location is deleted (it may have been
// the last there) or one of the rows is deleted; an edited row is a content
// change, which the monitor needs to follow a moved region, and a new title
// moves it.
void LocationsWithAssignedTasksContainer::reload()
{
    clearChangeFlags();
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    auto previous = TaskChanges::previousRows(this);
    auto* location = tasks->relationshipNamed(TaskModelKeys::location());
    bool count = false;
    for (const auto& row : TaskChanges::inserted(db, tasks)) {
        ZDatabase::DBObject* place = location ? row->relatedObject(location) : nullptr;
        // A listed location that gains another task leaves the count as it was.
        if ((count = place && !previous->containsObject(place)))
            break;
    }
    // Even a move between two listed locations counts, because the old one may have lost its last
    // task.
    if (!count)
        for (const auto& row : TaskChanges::updated(db, tasks))
            if ((count = TaskChanges::changedRelationship(row.get(), TaskModelKeys::location())))
                break;
    // The foreign key is read from the deleted row itself, where 0 means it had no location.
    if (!count)
        for (const auto& row : TaskChanges::deleted(db, tasks))
            if ((count = TaskChanges::foreignKey(row.get(), "location") != 0))
                break;
    if (!count)
        for (const auto& row : TaskChanges::deleted(db, entity()))
            if ((count = previous->containsObject(row.get())))
                break;
    bool content = false, order = false;
    for (const auto& row : TaskChanges::updated(db, entity())) {
        if (!previous->containsObject(row.get()))
            continue;
        content = true;
        // The content flag is already set here, so a new title settles both flags and the loop can
        // stop.
        if ((order = TaskChanges::changedKey(row.get(), TaskModelKeys::title())))
            break;
    }
    setObjectCountChanged(count);
    setObjectContentChanged(content);
    setObjectOrderChanged(order);
}

TagsContainer* DataManager::tagsContainer() { return sharedContainer<TagsContainer>(_tags, _database.get()); }
ListsContainer* DataManager::listsContainer() { return sharedContainer<ListsContainer>(_lists, _database.get()); }
DelegatesContainer* DataManager::delegatesContainer()
{
    return sharedContainer<DelegatesContainer>(_delegates, _database.get());
}
LocationsContainer* DataManager::locationsContainer()
{
    return sharedContainer<LocationsContainer>(_locations, _database.get());
}
