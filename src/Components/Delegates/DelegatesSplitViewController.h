#pragma once
// The Delegates tab: the list of delegates (never narrower than 250) beside
// the tasks delegated to the selected one. Nothing is selected at first, so
// the task list shows nothing until a delegate is chosen.

#include "Components/Delegates/DelegatesTableViewController.h"
#include "Platform/Kit/SplitViewController.h"

class TaskListViewController;

class DelegatesSplitViewController : public Kit::SplitViewController, public DelegatesTableViewControllerDelegate {
    ZF_CLASS(DelegatesSplitViewController)
public:
    static constexpr double minimumListWidth = 250;

    DelegatesSplitViewController();

    DatabaseWrapper* database() const { return _database; }
    // Hands the database to the list, which loads its container.
    void setDatabase(DatabaseWrapper* database);
    DelegatesTableViewController* delegatesList() const { return _list.get(); }
    TaskListViewController* taskList() const { return _tasks.get(); }

    void delegatesTableDidSelect(DelegatesTableViewController& controller, SidebarStructureNode* node,
                                 DelegateWrapper* delegate) override;

    void viewDidLoad() override;

protected:
    ~DelegatesSplitViewController() override;

private:
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<DelegatesTableViewController> _list;
    ZFoundation::ObjPtr<TaskListViewController> _tasks;
};
