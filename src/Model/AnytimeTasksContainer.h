#pragma once
// Every task without a due date, complete or not, sectioned by list. No
// analysis of its own: a commit that touches tasks or lists is applied to
// its rows, the changed ones tested in memory.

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
    // The tasks without a due date.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
};
