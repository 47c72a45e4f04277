#pragma once
// Stands in a tab of the tasks tab controller until the tab's own
// controller exists: the empty-state screen with the tab's hint. It keeps
// the node and database it is given, selects nothing and reveals nothing.

#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/MainWindow/TasksTabContent.h"
#include "Components/Sidebar/SidebarStructureNode.h"

class TabPlaceholderViewController : public PlaceholderViewController,
                                     public TasksTabContent,
                                     public SelectionConsumer {
    ZF_CLASS(TabPlaceholderViewController)
public:
    // The secondary text's key: the graph's or the list's hint.
    explicit TabPlaceholderViewController(const char* secondaryKey = nullptr);

    DatabaseWrapper* database() const { return _database; }
    SelectionSynchronizer* selectionSynchronizer() const { return _synchronizer; }

    void setDatabase(DatabaseWrapper* database) override { _database = database; }
    SidebarStructureNode* source() const override { return _source.get(); }
    void setSource(SidebarStructureNode* source) override { _source = source; }
    void setSelectionSynchronizer(SelectionSynchronizer* synchronizer) override;
    void editNewTask(TaskWrapper*) override {}
    void selectionDidChange(ModelObjectWrapper*) override {}
    void selectionDidClear() override {}
    bool reveal(ModelObjectWrapper*) override { return false; }

protected:
    ~TabPlaceholderViewController() override;

private:
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    SelectionSynchronizer* _synchronizer = nullptr;
};
