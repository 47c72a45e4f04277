/*
 * Sections task rows by list and decides after a commit what can be kept without reading the rows
 * again. Title and key are taken from a section's first record, which is enough because the
 * records of a section share one list. The checks for keeping sections and for ordering in memory
 * both give up once the list entity was touched, since a list's title or weight can alter sections
 * or order while no task row changes.
 */
#include "Model/TasksContainerSectionedByList.h"

#include "Database/Entity.h"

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

TaskList* TasksContainerSectionedByList::listOfRecord(const ContainerRecord& record)
{
    Task* task = Task::ofRow(record.object.get());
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
    // One retitled list is enough: the flags stand for the whole container, so the loop stops at
    // the first.
    for (const auto& list : TaskChanges::updated(database(), DataManager::listEntity()))
        if (TaskChanges::changedKey(list.get(), TaskModelKeys::title())) {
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


bool TasksContainerSectionedByList::keepsSectionsThroughCommit(const std::vector<DBObject*>& stayed)
{
    ZDatabase::Database* db = database();
    const ZDatabase::Database::EntityTable* touched = db ? db->touchedEntities() : nullptr;
    // Without a table of touched entities nothing shows that the lists stayed as they were, so the
    // answer is false.
    if (!touched || touched->containsObject(DataManager::listEntity()))
        return false;
    for (DBObject* row : stayed) {
        // Any changed relationship counts, not just the one to the list, so the answer can be
        // false although the row kept its list.
        const ZFoundation::Set* relationships = row->committedChangedRelationships();
        if (relationships && !relationships->isEmpty())
            return false;
    }
    return true;
}

bool TasksContainerSectionedByList::rowOrderInMemory(ZFoundation::SortDescriptors& descriptors)
{
    ZDatabase::Database* db = database();
    const ZDatabase::Database::EntityTable* touched = db ? db->touchedEntities() : nullptr;
    if (touched && touched->containsObject(DataManager::listEntity()))
        return false;
    descriptors = queryOrder();
    // An empty set, the default of queryOrder, means that the order cannot be reproduced in
    // memory.
    return descriptors.count() != 0;
}

void TasksContainerSectionedByList::showNoTasks()
{
    // The condition 0 matches no row, while the select keeps the column names of the usual
    // queries.
    auto none = ZFoundation::adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, NULL AS list_order_weight FROM %@ AS t WHERE 0",
        DataManager::taskEntity()->tableName()));
    replaceQueryInReload(none.get());
    setObjectCountChanged(true);
}

bool TasksContainerSectionedByList::tasksPassing(const std::vector<DBObject*>& rows, std::vector<char>& belongs,
                                                 bool (*passes)(const Task* task))
{
    // The answers run parallel to the rows: three rows of which the second does not pass give 1,
    // 0, 1. After a false return the entries from the failing row on are still 0 and say nothing.
    belongs.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Task* task = Task::ofRow(rows[i]);
        if (!task)
            return false;
        belongs[i] = passes(task) ? 1 : 0;
    }
    return true;
}

bool TasksContainerSectionedByList::commitDeleted(ZDatabase::Entity* entity, const ZFoundation::Object* object)
{
    // Compares by identity with the rows the commit deleted; the object itself is not read.
    for (const auto& row : TaskChanges::deleted(database(), entity))
        if (row.get() == object)
            return true;
    return false;
}
