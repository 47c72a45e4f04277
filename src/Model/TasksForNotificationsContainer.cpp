/*
 * Sets up the container from one fixed query that compares due dates with the current time, so a
 * date that passes later drops out at the next read.
 */
#include "Model/TasksForNotificationsContainer.h"

#include "Model/DataManager.h"

ZF_DEFINE_CLASS(TasksForNotificationsContainer, ZDatabase::DBObjectsContainer)

TasksForNotificationsContainer* TasksForNotificationsContainer::initWithDatabase(ZDatabase::Database* database)
{
    if (!database || !DataManager::taskEntity())
        return nullptr;
    auto query = ZFoundation::adopt(new ZFoundation::String("SELECT rowid AS rowid, * FROM tasks WHERE complete=0 AND "
                                                            "hasDueDate<>0 AND dueDate>__now() ORDER BY dueDate, id"));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    // Reached only once the query is bound, so a failed initialization does not observe day
    // changes.
    observeDayChange();
    return this;
}
