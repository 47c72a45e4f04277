#pragma once
// Incomplete tasks due from the start of tomorrow on, sectioned by list.
// Each day change, and the next due date of any incomplete task (armed
// after every read of the rows), read the rows again.

#include "Model/DayChangeFollowing.h"
#include "Model/NextDueTimer.h"
#include "Model/TasksContainerSectionedByList.h"

class TaskPool;

class UpcomingTasksContainer : public NextDueFollowing<DayChangeFollowing<TasksContainerSectionedByList>> {
    ZF_CLASS(UpcomingTasksContainer)
public:
    UpcomingTasksContainer() = default;
    // Null without a database.
    UpcomingTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    // The incomplete tasks due from the start of tomorrow on.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
    void reload() override;
};
