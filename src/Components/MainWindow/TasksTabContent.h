#pragma once
// What the tasks tab controller asks of the controller of each of its tabs
// (the graph and the list): the node to show with its database, the
// synchronizer of the two tabs' selections, and the task to edit next.

#include "Components/MainWindow/SelectionSynchronizer.h"

class DatabaseWrapper;
class SidebarStructureNode;
class TaskWrapper;

class TasksTabContent : public SelectionObserver {
public:
    virtual void setDatabase(DatabaseWrapper* database) = 0;
    virtual SidebarStructureNode* source() const = 0;
    virtual void setSource(SidebarStructureNode* source) = 0;
    // Registers the tab with the synchronizer (not kept alive).
    virtual void setSelectionSynchronizer(SelectionSynchronizer* synchronizer) = 0;
    // The task's editor opens once the tab shows it.
    virtual void editNewTask(TaskWrapper* task) = 0;
};
