#pragma once
// What the main window's content asks of the sidebar and of the tasks tab
// controller. The split view controller finds them by these interfaces on
// its items' controllers; a placeholder in their place offers neither, and
// every request to it does nothing.

#include <cstddef>

class DatabaseWrapper;
class ListWrapper;
class ModelObjectWrapper;
class SidebarStructureNode;
class TagWrapper;
class SidebarViewControllerDelegate;
class TaskWrapper;

namespace Kit {
class ViewController;
}

class SidebarControlling {
public:
    virtual ~SidebarControlling() = default;
    virtual void setDatabase(DatabaseWrapper* database) = 0;
    // Held weakly; told of every selection.
    virtual void setDelegate(SidebarViewControllerDelegate* delegate) = 0;
    virtual SidebarStructureNode* selectedNode() const = 0;
    // Selects the item of a tag or a list when the sidebar shows one; false
    // for other objects and for items it does not show.
    virtual bool selectTagItemIfPresent(ModelObjectWrapper* object) = 0;
    // Selects the list's item when there is one (its node reaches the
    // split view controller before this returns).
    virtual void selectListItemIfPresent(ListWrapper* list) = 0;
    virtual void selectActualItem() = 0;
    // Select the item and open its title for renaming; false without one.
    virtual bool editListItem(ListWrapper* list) = 0;
    virtual bool editTagItem(TagWrapper* tag) = 0;
};

class TasksTabControlling {
public:
    virtual ~TasksTabControlling() = default;
    virtual size_t numberOfTabs() const = 0;
    virtual size_t selectedTabIndex() const = 0;
    // An index past the last tab is ignored.
    virtual void selectTab(size_t index) = 0;
    // The controller of a tab, or null for an index past the last.
    virtual Kit::ViewController* tabViewController(size_t index) const = 0;
    // Both tabs show the node's tasks (the sidebar's selection).
    virtual void setSource(SidebarStructureNode* node, DatabaseWrapper* database) = 0;
    // The task opens for editing as soon as the selected tab shows it.
    virtual void editNewTask(TaskWrapper* task) = 0;
};
