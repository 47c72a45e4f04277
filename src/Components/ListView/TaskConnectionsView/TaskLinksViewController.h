#pragma once
// Owns the link lanes view of the list tab: gives its model the shown
// sidebar node, keeps the selected link in step with the other views of
// the tasks tab, and turns the view's delete, invert and insert-task
// commands into actions on the shared queue. The list controller makes it,
// sets the table before the view loads, then the synchronizer and the node.

#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/MainWindow/SelectionSynchronizer.h"
#include "Platform/Kit/ViewController.h"

class SidebarStructureNode;

class TaskLinksViewController : public Kit::ViewController,
                                public SelectionObserver,
                                public SelectionConsumer,
                                public TaskLinksViewDelegate {
    ZF_CLASS(TaskLinksViewController)
public:
    TaskLinksViewController() = default;

    // Borrowed; set before the view loads.
    Kit::TableView* tableView() const { return _tableView; }
    void setTableView(Kit::TableView* tableView) { _tableView = tableView; }
    // Null before the view loads.
    TaskLinksView* connectionsView() const { return _connectionsView.get(); }

    SidebarStructureNode* source() const { return _source.get(); }
    // The lanes are rebuilt for every new node.
    void setSource(SidebarStructureNode* source);
    // Registers with a new synchronizer (not retained).
    void setSelectionSynchronizer(SelectionSynchronizer* synchronizer);

    void loadView() override;
    void viewDidLoad() override;

    // SelectionObserver: a task chosen elsewhere clears the link selection.
    void selectionDidChange(ModelObjectWrapper* object) override;
    void selectionDidClear() override;
    // SelectionConsumer: selects the link of an edge, scrolls it into sight
    // and takes the key focus; false for anything else or an unshown edge.
    bool reveal(ModelObjectWrapper* object) override;

    // TaskLinksViewDelegate
    void taskLinksViewDidSelect(TaskLinksView& view, EdgeWrapper* edge) override;
    void taskLinksViewDidDeselect(TaskLinksView& view) override;
    void taskLinksViewDelete(TaskLinksView& view, EdgeWrapper* edge) override;
    void taskLinksViewInvert(TaskLinksView& view, EdgeWrapper* edge) override;
    void taskLinksViewInsertTask(TaskLinksView& view, EdgeWrapper* edge) override;

protected:
    ~TaskLinksViewController() override;

private:
    Kit::TableView* _tableView = nullptr;
    ZFoundation::ObjPtr<TaskLinksView> _connectionsView;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    SelectionSynchronizer* _selectionSynchronizer = nullptr;
};
