/*
 * Joins the delegates list to the task list: the list reports a selection to this controller,
 * which passes the node on as the task list's source. Reporting starts at viewDidLoad(), where
 * this controller becomes the list's delegate.
 */
#include "Components/Delegates/DelegatesSplitViewController.h"

#include "Components/ListView/TaskListViewController.h"
#include "Components/Sidebar/SidebarStructureNode.h"

ZF_DEFINE_CLASS(DelegatesSplitViewController, Kit::SplitViewController)

using ZFoundation::adopt;

DelegatesSplitViewController::DelegatesSplitViewController()
    : _list(adopt(new DelegatesTableViewController())), _tasks(adopt(new TaskListViewController()))
{
    auto listItem = Kit::SplitViewItem::withViewController(_list.get());
    listItem->setMinimumThickness(minimumListWidth);
    listItem->setHoldingPriority(260);
    addSplitViewItem(listItem.get());
    addSplitViewItem(Kit::SplitViewItem::withViewController(_tasks.get()).get());
}

DelegatesSplitViewController::~DelegatesSplitViewController()
{
    // The list is reference counted and can outlive this controller, so it must not keep reporting
    // here.
    if (_list)
        _list->setDelegate(nullptr);
}

void DelegatesSplitViewController::viewDidLoad()
{
    Kit::SplitViewController::viewDidLoad();
    _list->setDelegate(this);
}

void DelegatesSplitViewController::setDatabase(DatabaseWrapper* database)
{
    _database = database;
    _tasks->setDatabase(database);
    _list->setDatabase(database);
}

void DelegatesSplitViewController::delegatesTableDidSelect(DelegatesTableViewController&, SidebarStructureNode* node,
                                                           DelegateWrapper*)
{
    // A null node arrives when the shown delegate went away, and passing it on replaces the old
    // source.
    _tasks->setSource(node);
}
