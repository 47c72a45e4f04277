#pragma once
// Every task, complete or not, sectioned by list: by the list's weight,
// then groupIndex, orderIndex and id. Has no analysis of its own, so any
// commit that touches tasks, tag links or lists makes it read its rows again.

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
};
