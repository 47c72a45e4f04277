#pragma once
// The list of every stored delegate in the Delegates window, one name a
// row (an unnamed delegate gives an empty row). Selecting a delegate hands
// its tasks to the controller's delegate; clearing the selection changes
// nothing, but a selected delegate that goes away (deleted here or by a
// sync) takes its tasks with it. Delete asks before it deletes the
// selected delegate, in a sheet on this list's window. The list follows the
// container's changes and holds its rows steady while it is on screen.

#include "Actions/Action.h"
#include "Components/ListView/KeyboardEnabledTableView.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TableViewDelegate.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/WeakRef.h"

class ContainerWrapper;
class DatabaseWrapper;
class DelegateWrapper;
class DelegatesTableViewController;
class SidebarStructureNode;

class DelegatesTableViewControllerDelegate {
public:
    virtual ~DelegatesTableViewControllerDelegate() = default;
    // `node` shows the delegate's tasks; both null when the shown delegate went away.
    virtual void delegatesTableDidSelect(DelegatesTableViewController& controller, SidebarStructureNode* node,
                                         DelegateWrapper* delegate) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class DelegatesTableViewController : public Kit::ViewController,
                                     public Kit::TableViewDataSource,
                                     public Kit::TableViewDelegate,
                                     public KeyboardEnabledTableViewDelegate {
    ZF_CLASS(DelegatesTableViewController)
public:
    static constexpr const char* cellIdentifier = "DelegateCell";
    static constexpr double rowHeight = 24;

    DelegatesTableViewController();

    DelegatesTableViewControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(DelegatesTableViewControllerDelegate* delegate) { _delegate = delegate; }
    DatabaseWrapper* database() const { return _database; }
    // Replaces the list's container: every stored delegate of the database.
    void setDatabase(DatabaseWrapper* database);
    ContainerWrapper* container() const { return _container.get(); }
    // Null before the view loads.
    KeyboardEnabledTableView* tableView() const { return _tableView.get(); }
    DelegateWrapper* shownDelegate() const { return _shownDelegate.get(); }
    void deleteSelectedDelegate();

    int numberOfRowsInTableView(Kit::TableView& tableView) override;
    ZFoundation::ObjPtr<Kit::View> viewForRow(Kit::TableView& tableView, int column, int row) override;
    ZFoundation::ObjPtr<Kit::TableRowView> rowViewForRow(Kit::TableView& tableView, int row) override;
    void didAddRowView(Kit::TableView& tableView, Kit::TableRowView& rowView, int row) override;
    void selectionDidChange(Kit::TableView& tableView) override;
    void tableViewDidRequestDelete(Kit::TableView& tableView) override { deleteSelectedDelegate(); }
    void tableViewDidPressSpace(Kit::TableView&) override {}
    void tableViewDidCancel(Kit::TableView&) override {}

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    ~DelegatesTableViewController() override;

private:
    class SheetContext;
    static void containerDidChange(ZFoundation::Object* observer);
    void containerChanged();
    DelegateWrapper* delegateAtRow(int row) const;

    Kit::WeakRef<DelegatesTableViewControllerDelegate> _delegate;
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<ContainerWrapper> _container;
    ZFoundation::ObjPtr<Kit::ScrollView> _scrollView;
    ZFoundation::ObjPtr<KeyboardEnabledTableView> _tableView;
    ZFoundation::ObjPtr<DelegateWrapper> _shownDelegate;
    std::unique_ptr<SheetContext> _sheetContext;
};
