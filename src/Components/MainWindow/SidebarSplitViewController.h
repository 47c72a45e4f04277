#pragma once
// The main window's content: a split view with the sidebar (item 0) and
// the task side (item 1, a container holding the tasks tab controller).
// It passes the model facade on, reveals model objects (selecting the
// sidebar's list of a task the current tab does not show) and keeps the
// divider where the user left it ("MainSplitView"). Until the sidebar and
// the tabs exist, placeholders take their places.

#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/Sidebar/SidebarViewControllerDelegate.h"
#include "Platform/Kit/SplitViewController.h"

class ContainerViewController;
class DatabaseWrapper;
class SidebarControlling;
class TasksTabControlling;

class SidebarSplitView : public Kit::SplitView {
    ZF_CLASS(SidebarSplitView)
public:
    SidebarSplitView() = default;
    Kit::Color dividerColor() const override;
};

class SidebarSplitViewController : public Kit::SplitViewController,
                                   public SelectionConsumer,
                                   public SidebarViewControllerDelegate {
    ZF_CLASS(SidebarSplitViewController)
public:
    static constexpr double sidebarMinimumWidth = 200;
    static constexpr double sidebarMaximumWidth = 300;
    static constexpr const char* autosaveName = "MainSplitView";

    // Null parts are placeholders.
    explicit SidebarSplitViewController(Kit::ViewController* sidebar = nullptr,
                                        Kit::ViewController* tasksTabs = nullptr);

    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database);

    Kit::ViewController* sidebarViewController() const;
    // The task side: item 1's container.
    ContainerViewController* taskSideViewController() const { return _taskSide.get(); }
    Kit::ViewController* taskListTabViewController() const { return _tabs.get(); }
    // The controller the task side shows now.
    Kit::ViewController* currentContentViewController() const;

    void viewDidLoad() override;

    // The node becomes the source of both tabs.
    void sidebarViewControllerDidSelect(Kit::ViewController& sidebar, SidebarStructureNode* node) override;

    bool reveal(ModelObjectWrapper* object) override;
    bool revealInCurrentTab(ModelObjectWrapper* object);

    // Printing comes with the print views; until then its command is disabled.
    bool validateMenuItem(Kit::MenuItem* item) override;

protected:
    ~SidebarSplitViewController() override;

private:
    SidebarControlling* sidebar() const;
    TasksTabControlling* tabs() const;

    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<Kit::ViewController> _sidebar;
    ZFoundation::ObjPtr<Kit::ViewController> _tabs;
    ZFoundation::ObjPtr<ContainerViewController> _taskSide;
};
