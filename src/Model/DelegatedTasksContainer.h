#pragma once
// Every task that has a delegate, complete or not, sectioned by list;
// redrawn one second after a due date of one of its incomplete tasks passes.

#include "Model/TasksContainerWithOverdueTracking.h"

class TaskPool;

class DelegatedTasksContainer : public TasksContainerWithOverdueTracking {
    ZF_CLASS(DelegatedTasksContainer)
public:
    DelegatedTasksContainer() = default;
    // Null without a database.
    DelegatedTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    void reload() override;
    // A task whose delegate column holds an id.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
};
