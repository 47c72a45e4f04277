#include "Model/TasksContainerSectionedByList.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Relationship.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"

using ZDatabase::DBObject;
using ZFoundation::ContainerRecord;
using ZFoundation::Object;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(TasksContainerSectionedByList, ZDatabase::DBObjectsContainer)

Task* TasksContainerSectionedByList::taskOfRow(Object* row)
{
    auto* vertexRow = dynamic_cast<ZDatabase::VertexDBData*>(row);
    return vertexRow ? dynamic_cast<Task*>(vertexRow->vertex()) : nullptr;
}

TaskList* TasksContainerSectionedByList::listOfRecord(const ContainerRecord& record)
{
    Task* task = taskOfRow(record.object.get());
    return task ? task->list() : nullptr;
}

bool TasksContainerSectionedByList::isSameSection(const ContainerRecord& first, const ContainerRecord& other)
{
    return listOfRecord(first) == listOfRecord(other);
}

ZFoundation::String* TasksContainerSectionedByList::sectionTitleForRecords(
    const ZFoundation::ContainerRecordVector& records)
{
    TaskList* list = records.count() ? listOfRecord(records.at(0)) : nullptr;
    return list ? list->displayTitle() : new ZFoundation::String();
}

Object* TasksContainerSectionedByList::sectionKeyForRecords(const ZFoundation::ContainerRecordVector& records)
{
    TaskList* list = records.count() ? listOfRecord(records.at(0)) : nullptr;
    return new ZFoundation::Value(static_cast<int64_t>(list ? list->rowid() : 0));
}

void TasksContainerSectionedByList::reload()
{
    DBObjectsContainer::reload();
    for (const auto& list : members(updatedObjects(DataManager::listEntity())))
        if (changedKey(list.get(), TaskModelKeys::title())) {
            setObjectContentChanged(true);
            setSectioningChanged(true);
            return;
        }
}

void TasksContainerSectionedByList::registerObservedEntities()
{
    DBObjectsContainer::registerObservedEntities();
    addObservedEntity(DataManager::listEntity());
}

ObjPtr<ZFoundation::Set> TasksContainerSectionedByList::previousRows()
{
    uint64_t n = isLoaded() ? count() : 0;
    auto rows = ZFoundation::adopt(new ZFoundation::Set(n + 1));
    if (n)
        for (uint64_t i = 0; i < n; ++i)
            rows->addObject(objectAtIndex(i));
    return rows;
}

const ZDatabase::Database::ObjectTable* TasksContainerSectionedByList::insertedObjects(ZDatabase::Entity* entity) const
{
    return database() && entity ? database()->insertedObjects(entity) : nullptr;
}

const ZDatabase::Database::ObjectTable* TasksContainerSectionedByList::updatedObjects(ZDatabase::Entity* entity) const
{
    return database() && entity ? database()->updatedObjects(entity) : nullptr;
}

const ZDatabase::Database::ObjectTable* TasksContainerSectionedByList::deletedObjects(ZDatabase::Entity* entity) const
{
    return database() && entity ? database()->deletedObjects(entity) : nullptr;
}

std::vector<ObjPtr<DBObject>>
TasksContainerSectionedByList::members(const ZFoundation::HashTableTObject<DBObject>* table)
{
    std::vector<ObjPtr<DBObject>> out;
    if (!table)
        return out;
    std::lock_guard lock(table->mutex());
    for (DBObject* object : *table)
        out.emplace_back(object);
    return out;
}

bool TasksContainerSectionedByList::changedKey(DBObject* row, ZFoundation::String* key)
{
    ZFoundation::Set* columns = row ? row->committedChangedColumns() : nullptr;
    return columns && columns->containsObject(key);
}

bool TasksContainerSectionedByList::changedRelationship(DBObject* row, ZFoundation::String* name)
{
    ZFoundation::Set* relationships = row ? row->committedChangedRelationships() : nullptr;
    if (!relationships)
        return false;
    for (Object* o : *relationships)
        if (static_cast<ZDatabase::Relationship*>(o)->name()->isEqual(name))
            return true;
    return false;
}

bool TasksContainerSectionedByList::changedBeyondRenumbering(DBObject* row)
{
    return row && ::changedBeyondRenumbering(row->committedChangedColumns());
}

bool TasksContainerSectionedByList::hasChangedKeys(DBObject* row)
{
    ZFoundation::Set* columns = row ? row->committedChangedColumns() : nullptr;
    return columns && columns->count() > 0;
}
