#pragma once
// The base of the SQL-defined task containers: rows are task rows, one
// section per list (tasks without a list form one section of their own,
// titled empty, key 0), titled by the list's display title and keyed by the
// list's row id. A commit that retitles a list raises content and sections
// changed, so sections are retitled without reading the rows again.
//
// Subclasses with an analysis of their own override reload: clear the
// flags, call this class's reload, then raise flags from the commit's
// change sets. Without one the flags stay raised from construction, so
// every commit that concerns the container makes it read its rows again.
//
// Queries follow one shape: "SELECT t.rowid AS rowid, t.*, lst.orderWeight
// AS list_order_weight FROM tasks AS t LEFT OUTER JOIN lists AS lst ON
// t.list_id=lst.id ... ORDER BY list_order_weight, ...", so each list's
// tasks are contiguous and tasks without a list come first.

#include "Graph/DBObjectsContainer.h"

#include <vector>

namespace ZDatabase {
class Entity;
class Relationship;
} // namespace ZDatabase

class Task;
class TaskList;

class TasksContainerSectionedByList : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(TasksContainerSectionedByList)
public:
    TasksContainerSectionedByList() = default;

    bool supportsSectioning() override { return true; }
    // Same list by identity; two tasks without a list share a section.
    bool isSameSection(const ZFoundation::ContainerRecord& first,
                       const ZFoundation::ContainerRecord& other) override;
    ZFoundation::String* sectionTitleForRecords(const ZFoundation::ContainerRecordVector& records) override;
    ZFoundation::Object* sectionKeyForRecords(const ZFoundation::ContainerRecordVector& records) override;

    // A list whose "title" the commit changed raises content and sections
    // changed. Clears nothing and reads no rows.
    void reload() override;
    void registerObservedEntities() override;
    // No list changed and no task that stays changed a relationship: each
    // row keeps its list, each list its title.
    bool keepsSectionsThroughCommit(const std::vector<ZDatabase::DBObject*>& stayed) override;
    // The query's order (queryOrder) while no list changed.
    bool rowOrderInMemory(ZFoundation::SortDescriptors& descriptors) override;

protected:
    // Descriptors that put the rows exactly where the query's ORDER BY does,
    // ending in the id; none by default.
    virtual ZFoundation::SortDescriptors queryOrder() { return {}; }

    // The object whose tasks the container shows is deleted: from now on it
    // shows none, for a new object may be given its row id. Raises count
    // changed.
    void showNoTasks();
    // The commit deleted the object (one of the entity's rows).
    bool commitDeleted(ZDatabase::Entity* entity, const ZFoundation::Object* object);
    // membershipInMemory for a query that keeps the task rows `passes`
    // answers true for: false when a row is no task's.
    static bool tasksPassing(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs,
                             bool (*passes)(const Task* task));

private:
    static TaskList* listOfRecord(const ZFoundation::ContainerRecord& record);
};
