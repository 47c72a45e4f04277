#pragma once
// Incomplete tasks whose due date has passed, sectioned by list. A timer
// for the next due date of any incomplete task reads the rows again when
// it arrives; so does each day change. A commit re-reads them only when a
// task may have come or gone, or moved.

#include "Model/DayChangeFollowing.h"
#include "Model/NextDueTimer.h"
#include "Model/TasksContainerSectionedByList.h"

class TaskPool;

namespace TaskChanges {
class PreviousRows;
}

class OverdueTasksContainer : public NextDueFollowing<DayChangeFollowing<TasksContainerSectionedByList>> {
    ZF_CLASS(OverdueTasksContainer)
public:
    OverdueTasksContainer() = default;
    // Null without a database.
    OverdueTasksContainer* initWithTaskPool(TaskPool* pool);

    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    // The incomplete tasks due by now.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;
    void reload() override;

private:
    void analyzeUpdatedTasks(const TaskChanges::PreviousRows* previous);
};
