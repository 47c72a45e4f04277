#pragma once
// The main window's content: a split view with the sidebar (item 0) and
// the task side (item 1: the title band over the tasks tabs). It hands the
// node the sidebar selects to the tabs and the band, passes the model
// facade on, reveals model objects (selecting the sidebar's list of a task
// the current tab does not show) and keeps the divider where the user left
// it ("MainSplitView"). Until the sidebar exists, a placeholder takes its
// place.

#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/Sidebar/SidebarViewControllerDelegate.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Platform/Kit/SplitViewController.h"

class ContainerViewController;
class DatabaseWrapper;
class ToolbarViewController;

class SidebarSplitView : public Kit::SplitView {
    ZF_CLASS(SidebarSplitView)
public:
    SidebarSplitView() = default;
    Kit::Color dividerColor() const override;
};

class SidebarSplitViewController : public Kit::SplitViewController,
                                   public SelectionConsumer,
                                   public SidebarViewControllerDelegate,
                                   public TouchbarNavigation {
    ZF_CLASS(SidebarSplitViewController)
public:
    static constexpr double sidebarMinimumWidth = 200;
    static constexpr double sidebarMaximumWidth = 300;
    static constexpr const char* autosaveName = "MainSplitView";

    // A null sidebar is a placeholder; null tabs are a new TasksTabViewController.
    explicit SidebarSplitViewController(Kit::ViewController* sidebar = nullptr,
                                        Kit::ViewController* tasksTabs = nullptr);

    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database);

    Kit::ViewController* sidebarViewController() const;
    // Item 1: the title band over the container of the tabs.
    ToolbarViewController* toolbarViewController() const { return _toolbar.get(); }
    // The container below the band.
    ContainerViewController* taskSideViewController() const;
    Kit::ViewController* taskListTabViewController() const { return _tabs.get(); }
    // The controller the task side shows now.
    Kit::ViewController* currentContentViewController() const;

    void viewDidLoad() override;

    // The node goes to the tabs and to the band; the band watches the
    // database only while the node is a list or a tag.
    void sidebarViewControllerDidSelect(Kit::ViewController& sidebar, SidebarStructureNode* node) override;

    bool reveal(ModelObjectWrapper* object) override;
    bool revealInCurrentTab(ModelObjectWrapper* object);

    // Printing comes with the print views; until then its command is disabled.
    bool validateMenuItem(Kit::MenuItem* item) override;

protected:
    ~SidebarSplitViewController() override;

    // TouchbarNavigation: there is no touch bar on this desktop.
    void didSwitchToList() override {}
    void didSwitchToGraph() override {}
    void showCompletionControl() override {}
    void hideCompletionControl() override {}
    void completionControlModeDidChange(int64_t) override {}

private:
    SidebarControlling* sidebar() const;
    TasksTabControlling* tabs() const;

    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<Kit::ViewController> _sidebar;
    ZFoundation::ObjPtr<Kit::ViewController> _tabs;
    ZFoundation::ObjPtr<ToolbarViewController> _toolbar;
};
