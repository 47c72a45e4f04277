#pragma once
// The controller of the graph tab: it hosts the graph view in a scroll view
// over the tiled background, hands it the shown sidebar node, makes its
// card controllers, turns its requests and the graph tab's menu commands
// on the selection into commands on the shared action queue (it never
// changes the model itself), validates those commands' menu items, and
// keeps the graph's selection in step with the list tab's. Link drags start
// from the knobs of its cards and run with the controller as their area;
// while the dragged task's card is scrolled out of sight the overlay shows
// a copy of it at the top or bottom edge.

#include "Components/GraphView/GraphView.h"
#include "Components/GraphView/GraphViewDelegate.h"
#include "Components/MainWindow/GenericViewController.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/MainWindow/TasksTabContent.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ScrollView.h"

#include <string>

class DatabaseWrapper;
class SidebarStructureNode;

class GraphViewController : public GenericViewController,
                            public GraphViewDelegate,
                            public TasksTabContent,
                            public SelectionConsumer,
                            public LinkingArea {
    ZF_CLASS(GraphViewController)
public:
    GraphViewController();
    ~GraphViewController() override;

    // Null before the view loads.
    GraphView* graphView() const { return _graphView.get(); }
    Kit::ScrollView* scrollView() const { return _scrollView.get(); }

    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database) override { _database = database; }
    SidebarStructureNode* source() const override { return _source.get(); }
    // Hands the node to the graph view and logs the screen while shown.
    void setSource(SidebarStructureNode* source) override;
    // Registers with a new synchronizer (not retained), which hears of the
    // graph's own selections.
    void setSelectionSynchronizer(SelectionSynchronizer* synchronizer) override;
    SelectionSynchronizer* selectionSynchronizer() const { return _selectionSynchronizer; }
    // The task is edited in place as soon as a layout shows it.
    void editNewTask(TaskWrapper* task) override;
    // "Flowchart View", with " - " and the node's analytics label when there is one.
    std::string screenName() const;

    // The graph tab's commands on the selection.
    void deleteSelection();
    void editSelection();
    void duplicateSelection();
    void toggleCompletionOfSelection();
    void addTaskThatDepends();
    void addTaskThatEnables();

    // Enables the commands' items for the selection and titles them.
    bool validateMenuItem(Kit::MenuItem* item) override;

    // GraphViewDelegate
    GenericGraphVertexEditingViewController* makeEditingViewController(GenericGraphView* canvas,
                                                                       TaskWrapper* task) override;
    void didAddEditingViewController(GenericGraphView* canvas, GenericGraphVertexEditingViewController* editor) override;
    void didSelectTask(GenericGraphView* canvas, TaskWrapper* task) override;
    void didSelectEdge(GenericGraphView* canvas, EdgeWrapper* edge) override;
    void didClearSelection(GenericGraphView* canvas) override;
    void deleteTask(GenericGraphView* canvas, TaskWrapper* task) override;
    void deleteEdge(GenericGraphView* canvas, EdgeWrapper* edge) override;
    void invertEdge(GenericGraphView* canvas, EdgeWrapper* edge) override;
    void insertTask(GenericGraphView* canvas, EdgeWrapper* edge) override;
    void addTask(GenericGraphView* canvas, ListWrapper* list) override;
    GenericGraphVertexViewController* makeVertexViewController(GenericGraphView* canvas, TaskWrapper* task) override;

    // SelectionObserver: the list tab's selection.
    void selectionDidChange(ModelObjectWrapper* object) override;
    void selectionDidClear() override;
    // SelectionConsumer: only tasks and links.
    bool reveal(ModelObjectWrapper* object) override;

    // LinkingArea: the card of the dragged task is the source.
    Kit::View* linkingAreaView() const override;
    LinkingSource* linkingSource() override;
    DatabaseWrapper* linkingDatabase() const override { return _database; }
    bool isReplaceable() const override { return true; }
    // A knob inside the graph tab asks for a link drag.
    void linkOutletWantsToInitiateLinking(const void* outlet);
    // Shows the overlay at the edge the dragged task's card went past, or
    // hides it while the card shows.
    void updateOverlayArea();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    void addTask(TaskWrapper* dependsFrom, TaskWrapper* enables);
    NewTaskHandler newTaskHandler() const;
    void registerActions();

    ZFoundation::ObjPtr<BackgroundView> _background;
    ZFoundation::ObjPtr<Kit::ScrollView> _scrollView;
    ZFoundation::ObjPtr<GraphView> _graphView;
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    SelectionSynchronizer* _selectionSynchronizer = nullptr;
    Platform::NotificationObservation _linkRequests;
};
