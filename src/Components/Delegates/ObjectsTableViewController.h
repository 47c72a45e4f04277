#pragma once
// A list of the Delegates and Locations window: one name a row over a
// container of the model, followed as it changes and held steady while the
// list is on screen. Selecting a row builds a task source for the object;
// clearing the selection changes nothing, but a shown object that goes
// away (deleted here or by a sync) is reported, so its tasks leave the
// screen with it. Delete runs the subclass's delete action with its
// question on this list's window.

#include "Components/Delegates/OwnWindowActionRunner.h"
#include "Components/ListView/KeyboardEnabledTableView.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TableViewDelegate.h"
#include "Platform/Kit/ViewController.h"

class ContainerWrapper;
class DatabaseWrapper;
class ModelObjectWrapper;
class NameCellView;

class ObjectsTableViewController : public Kit::ViewController,
                                   public Kit::TableViewDataSource,
                                   public Kit::TableViewDelegate,
                                   public KeyboardEnabledTableViewDelegate {
    ZF_CLASS(ObjectsTableViewController)
public:
    static constexpr double rowHeight = 24;

    DatabaseWrapper* database() const { return _database; }
    // Replaces the list's container with the database's (none without).
    void setDatabase(DatabaseWrapper* database);
    ContainerWrapper* container() const { return _container.get(); }
    // Null before the view loads.
    KeyboardEnabledTableView* tableView() const { return _tableView.get(); }
    ModelObjectWrapper* shownObject() const { return _shownObject.get(); }
    void deleteSelectedObject();

    int numberOfRowsInTableView(Kit::TableView& tableView) override;
    ZFoundation::ObjPtr<Kit::View> viewForRow(Kit::TableView& tableView, int column, int row) override;
    ZFoundation::ObjPtr<Kit::TableRowView> rowViewForRow(Kit::TableView& tableView, int row) override;
    void didAddRowView(Kit::TableView& tableView, Kit::TableRowView& rowView, int row) override;
    void selectionDidChange(Kit::TableView& tableView) override;
    void tableViewDidRequestDelete(Kit::TableView& tableView) override { deleteSelectedObject(); }
    void tableViewDidPressSpace(Kit::TableView&) override {}
    void tableViewDidCancel(Kit::TableView&) override {}

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    ObjectsTableViewController();
    ~ObjectsTableViewController() override;

    ModelObjectWrapper* objectAtRow(int row) const;

    virtual ContainerWrapper* containerOf(DatabaseWrapper* database) const = 0;
    // The cell's text and colour for the object.
    virtual void configureCell(NameCellView& cell, ModelObjectWrapper* object) const = 0;
    // Null for an object this list cannot delete.
    virtual ZFoundation::ObjPtr<Action> deleteActionFor(ModelObjectWrapper* object) const = 0;
    // A selected object, or null for both when the shown one went away.
    virtual void didSelectObject(ModelObjectWrapper* object) = 0;
    virtual const char16_t* tableIdentifier() const = 0;
    // Called after the database's containers changed.
    virtual void databaseDidChange() {}

private:
    static void containerDidChange(ZFoundation::Object* observer);
    void containerChanged();

    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<ContainerWrapper> _container;
    ZFoundation::ObjPtr<Kit::ScrollView> _scrollView;
    ZFoundation::ObjPtr<KeyboardEnabledTableView> _tableView;
    ZFoundation::ObjPtr<ModelObjectWrapper> _shownObject;
    OwnWindowActionRunner _runner;
};
