#pragma once
// Every task, complete or not, sectioned by list: by the list's weight,
// then groupIndex, orderIndex and id. Has no analysis of its own: a commit
// that touches tasks, tag links or lists is applied to its rows, every task
// belonging, the changed ones placed by the order in memory.

#include "Model/TasksContainerSectionedByList.h"

class TaskPool;

class AllTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(AllTasksContainer)
public:
    AllTasksContainer() = default;
    // Over the pool's database; null without one.
    AllTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "groupIndex", "orderIndex", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    // Every task row belongs.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
};
