#include "Model/TaskGraphImaginaryEdgesDecorator.h"

#include "Graph/Graph.h"
#include "Model/DataManager.h"
#include "Model/TaskChanges.h"

void TaskGraphImaginaryEdgesDecorator::postChangeNotification()
{
    ZDatabase::Database* database = graph() ? graph()->database() : nullptr;
    // Without a database there is no commit to read: recompute as the base does.
    if (database && !TaskChanges::changedAny(database, DataManager::edgeEntity()) &&
        !TaskChanges::insertedOrDeletedAny(database, DataManager::taskEntity()))
        return;
    ImaginaryEdgesGraphContainerDecorator::postChangeNotification();
}
