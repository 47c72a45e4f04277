#pragma once
// The tabs below the title bar: tab 0 the graph, tab 1 the list, both
// showing the node the sidebar selected. It hands them the node and the
// database, holds the node's containers still while it is on screen, owns
// the graph/list switch (its choice kept under "RootSelectedTabIndex"),
// applies the completion mode to the shown containers and keeps the two
// tabs' selections in step. A tab's controller that does not exist yet is
// a placeholder; any controller that is TasksTabContent can take its place.

#include "Components/MainWindow/ContentViewController.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/SelectionSynchronizer.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Platform/Kit/TabViewController.h"

#include <functional>
#include <vector>

class TasksTabContent;

// Told when the shown tab or the completion state changes (the touch bar's
// part; on this desktop nothing shows it, so the calls only keep it in step).
class TouchbarNavigation {
public:
    virtual ~TouchbarNavigation() = default;
    virtual void didSwitchToList() = 0;
    virtual void didSwitchToGraph() = 0;
    virtual void showCompletionControl() = 0;
    virtual void hideCompletionControl() = 0;
    virtual void completionControlModeDidChange(int64_t mode) = 0;
};

class TasksTabViewController : public Kit::TabViewController,
                               public TasksTabControlling,
                               public ContentViewController,
                               public SelectionSynchronizer {
    ZF_CLASS(TasksTabViewController)
public:
    static constexpr const char* selectedTabIndexKey = "RootSelectedTabIndex";
    static constexpr size_t graphTab = 0;
    static constexpr size_t listTab = 1;

    // Null tabs are placeholders. Each tab is a Kit::ViewController that is TasksTabContent.
    explicit TasksTabViewController(Kit::ViewController* graph = nullptr, Kit::ViewController* list = nullptr);

    TasksTabContent* graphContent() const;
    TasksTabContent* listContent() const;

    SegmentedControl* viewSwitch() const { return _viewSwitch.get(); }
    SidebarStructureNode* source() const { return _source.get(); }
    TouchbarNavigation* touchBarNavigation() const { return _touchBarNavigation; }
    void setTouchBarNavigation(TouchbarNavigation* navigation) { _touchBarNavigation = navigation; }

    // The action of the view switch.
    void switchTabs(SegmentedControl* sender);

    // Printouts of the graph and of the list of a node, installed by the
    // printing code; without one there is nothing to print.
    using PrintViewMaker = std::function<ZFoundation::ObjPtr<Kit::View>(SidebarStructureNode*)>;
    static void setPrintViewMakers(PrintViewMaker graph, PrintViewMaker list);

    // TasksTabControlling
    size_t numberOfTabs() const override { return tabViewItems().size(); }
    size_t selectedTabIndex() const override;
    void selectTab(size_t index) override;
    Kit::ViewController* tabViewController(size_t index) const override;
    void setSource(SidebarStructureNode* node, DatabaseWrapper* database) override;
    void editNewTask(TaskWrapper* task) override;

    // ContentViewController
    bool supportsCompletionControl() const override;
    int64_t completionControlMode() const override { return _completionControlMode; }
    void setCompletionControlMode(int64_t mode) override;
    ZFoundation::ObjPtr<Kit::View> viewToPrint() override;

    // SelectionSynchronizer
    void registerObserver(SelectionObserver* observer) override;
    void unregisterObserver(SelectionObserver* observer) override;
    void selectionDidChange(ModelObjectWrapper* object, SelectionObserver* sender) override;
    void selectionDidClear(SelectionObserver* sender) override;
    const std::vector<SelectionObserver*>& selectionObservers() const { return _observers; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    ~TasksTabViewController() override;

private:
    TasksTabContent* contentOfTab(size_t index) const;
    void showTab(size_t index);
    void notifyObservers(SelectionObserver* sender, const std::function<void(SelectionObserver*)>& tell);

    TouchbarNavigation* _touchBarNavigation = nullptr;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    ZFoundation::ObjPtr<SegmentedControl> _viewSwitch;
    int64_t _completionControlMode = 0;
    std::vector<SelectionObserver*> _observers;
    std::vector<SelectionObserver*> _observersToIgnore;
};
