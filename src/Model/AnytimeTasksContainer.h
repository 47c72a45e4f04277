#pragma once
// Every task without a due date, complete or not, sectioned by list. No
// analysis of its own: each commit that touches tasks or lists re-reads it.

#include "Model/TasksContainerSectionedByList.h"

class TaskPool;

class AnytimeTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(AnytimeTasksContainer)
public:
    AnytimeTasksContainer() = default;
    // Null without a database.
    AnytimeTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
};
