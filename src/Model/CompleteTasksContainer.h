#pragma once
// Completed tasks, sectioned by list; read again at each day change and
// after a commit that completes, un-completes, adds or removes one of them
// or moves one.

#include "Model/DayChangeFollowing.h"
#include "Model/TasksContainerSectionedByList.h"

class TaskPool;

class CompleteTasksContainer : public DayChangeFollowing<TasksContainerSectionedByList> {
    ZF_CLASS(CompleteTasksContainer)
public:
    CompleteTasksContainer() = default;
    // Null without a database.
    CompleteTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "orderIndex", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    // The complete tasks.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
    void reload() override;
};
