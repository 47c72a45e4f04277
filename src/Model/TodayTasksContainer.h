#pragma once
// Every task due today, complete or not, sectioned by list; redrawn one
// second after a due date of one of its incomplete tasks passes, read again
// at each day change.

#include "Model/DayChangeFollowing.h"
#include "Model/TasksContainerWithOverdueTracking.h"

class TaskPool;

class TodayTasksContainer : public DayChangeFollowing<TasksContainerWithOverdueTracking> {
    ZF_CLASS(TodayTasksContainer)
public:
    TodayTasksContainer() = default;
    // Null without a database.
    TodayTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "creationDate", "id" (the query orders by dueDate
    // within a list).
    ZFoundation::SortDescriptors sortDescriptors() override;
    void reload() override;
};
