#pragma once
// The protocols around the graph canvas. The canvas never changes the model
// and never makes its view controllers itself: it asks its delegate (the
// graph view controller), which turns requests into commands on the action
// queue; the canvas learns of the result from its container's changes. Its
// group views come from its subclass through a factory, and the section
// headers are told whether they are pinned to the top.

#include <memory>

class EdgeWrapper;
class GenericGraphGroupView;
class GenericGraphVertexEditingViewController;
class GenericGraphVertexViewController;
class GenericGraphView;
class GraphLayoutGroup;
class ListWrapper;
class TaskWrapper;

class GraphViewDelegate {
public:
    virtual ~GraphViewDelegate() = default;
    // A new, unconfigured editor; the canvas gives it its task and source.
    virtual GenericGraphVertexEditingViewController* makeEditingViewController(GenericGraphView* canvas,
                                                                               TaskWrapper* task) = 0;
    // The editor is shown: the delegate adopts it as a child controller.
    virtual void didAddEditingViewController(GenericGraphView* canvas,
                                             GenericGraphVertexEditingViewController* editor) = 0;
    // A laid-out task or link became the selection.
    virtual void didSelectTask(GenericGraphView* canvas, TaskWrapper* task) = 0;
    virtual void didSelectEdge(GenericGraphView* canvas, EdgeWrapper* edge) = 0;
    // A click left nothing selected (clearing from code does not report).
    virtual void didClearSelection(GenericGraphView* canvas) = 0;
    // Requests answered with commands; the canvas does not wait for them.
    virtual void deleteTask(GenericGraphView* canvas, TaskWrapper* task) = 0;
    virtual void deleteEdge(GenericGraphView* canvas, EdgeWrapper* edge) = 0;
    virtual void invertEdge(GenericGraphView* canvas, EdgeWrapper* edge) = 0;
    virtual void insertTask(GenericGraphView* canvas, EdgeWrapper* edge) = 0;
    // Null list: the default list.
    virtual void addTask(GenericGraphView* canvas, ListWrapper* list) = 0;
    // A new, unconfigured card controller, asked once per task for the life
    // of the canvas; the canvas caches it and gives it its task and source.
    virtual GenericGraphVertexViewController* makeVertexViewController(GenericGraphView* canvas,
                                                                       TaskWrapper* task) = 0;
};

// Where the canvas gets the view of a layout group that has none yet.
class GraphViewFactory {
public:
    virtual ~GraphViewFactory() = default;
    // A new view; the canvas adds it itself.
    virtual GenericGraphGroupView* makeGroupView(const std::shared_ptr<GraphLayoutGroup>& group) = 0;
};

// A section header view: the canvas's layout pass pins it to the top.
class IGraphSectionHeaderView {
public:
    virtual ~IGraphSectionHeaderView() = default;
    virtual bool isSticky() const = 0;
    virtual void setSticky(bool sticky) = 0;
};
