#pragma once
// Incomplete tasks with a due date still to come, by due date, without
// sections: what the reminders are scheduled from. Read again after every
// commit that touches tasks and at each day change.

#include "Graph/DBObjectsContainer.h"
#include "Model/DayChangeFollowing.h"

class TasksForNotificationsContainer : public DayChangeFollowing<ZDatabase::DBObjectsContainer> {
    ZF_CLASS(TasksForNotificationsContainer)
public:
    TasksForNotificationsContainer() = default;
    // Null without a database.
    TasksForNotificationsContainer* initWithDatabase(ZDatabase::Database* database);
};
