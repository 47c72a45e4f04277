#pragma once
// The tasks of one list, in one section, ordered by link group: a group
// weighs the earliest creationDate of any of its tasks in the whole database
// (unlinked tasks weigh 9999999999 and come last), then tasks come by
// orderIndex, creationDate and id. The group weights are read again at each
// commit for the in-memory sort. A task that moves to another list counts
// as gone here. Made by the list and kept by it; holds no reference to it.
// Main thread.

#include "Foundation/SortDescriptor.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectsContainer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

class TaskList;

// Where a group's order weight comes from.
class TaskGroupOrderWeightSortDescriptorDataSource {
public:
    virtual ~TaskGroupOrderWeightSortDescriptorDataSource() = default;
    // Borrowed; null for an unknown group.
    virtual ZFoundation::Value* orderWeightForGroup(int32_t group) = 0;
};

// Sorts task rows by the weight of their "groupIndex"; ascending.
class TaskGroupOrderWeightSortDescriptor : public ZFoundation::SortDescriptor {
public:
    explicit TaskGroupOrderWeightSortDescriptor(TaskGroupOrderWeightSortDescriptorDataSource* source)
        : _source(source)
    {
    }
    ZFoundation::Object* valueForObject(ZFoundation::Object* object) const override;
    bool isDescending() const override { return false; }

private:
    TaskGroupOrderWeightSortDescriptorDataSource* _source;
};

class ListContentsContainer : public ZDatabase::DBObjectsContainer,
                              public TaskGroupOrderWeightSortDescriptorDataSource {
    ZF_CLASS(ListContentsContainer)
public:
    ListContentsContainer();
    ~ListContentsContainer() override;
    // Over the list's database; null for a list that is not stored.
    ListContentsContainer* initWithList(TaskList* list);
    TaskList* list() const { return _list; }

    // Equal to another list-contents container of an equal list (or one
    // without a list yet); hashed by the list.
    uint64_t hash() const override { return _hash; }
    bool isEqual(const ZFoundation::Object* other) const override;

    bool supportsSectioning() override { return true; }
    bool isSameSection(const ZFoundation::ContainerRecord&, const ZFoundation::ContainerRecord&) override
    {
        return true;
    }
    // The group weight, then "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    // Also a row whose task now belongs to another list.
    bool isRecordOutOfScope(const ZFoundation::ContainerRecord& record) override;
    // 2 also for a task row of another list.
    int concernsObject(ZFoundation::Object* object) override;
    void reload() override;

    ZFoundation::Value* orderWeightForGroup(int32_t group) override;

protected:
    void free() override;

private:
    void refreshGroupWeights();
    bool belongsHere(ZFoundation::Object* row) const;

    TaskList* _list = nullptr;
    uint64_t _hash = 0;
    std::mutex _weightsMutex;
    std::unordered_map<int32_t, ZFoundation::ObjPtr<ZFoundation::Value>> _groupWeights;
    std::unique_ptr<TaskGroupOrderWeightSortDescriptor> _groupSort;
};
