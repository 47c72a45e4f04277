#pragma once
// The controller of one task card, as the graph view makes, caches per task
// and drives: the task shown, the handler for tasks added from the card,
// and the selection. It watches the task's database and refreshes the card
// when a commit changed the task.

#include "Actions/AddingActions.h"
#include "Components/GraphView/GenericGraphVertexView.h"
#include "Components/MainWindow/GenericViewController.h"
#include "Model/Bridging/TaskWrapper.h"

class GenericGraphVertexViewController : public GenericViewController {
    ZF_CLASS(GenericGraphVertexViewController)
public:
    GenericGraphVertexViewController() = default;

    TaskWrapper* task() const { return _task.get(); }
    // An equal task changes nothing.
    virtual void setTask(TaskWrapper* task);
    // What the shown sidebar node does with a task added from this card.
    const NewTaskHandler& newTaskHandler() const { return _newTaskHandler; }
    void setNewTaskHandler(NewTaskHandler handler) { _newTaskHandler = std::move(handler); }

    // Read: the view is loaded and selected.
    virtual bool isSelected() const;
    virtual void setSelected(bool selected);
    // Runs after the selection may have changed; nothing here.
    virtual void selectionDidChange() {}
    // Shows the card in a selection state (normal or semi-selected) and
    // runs the selection hook; nothing before the view is loaded.
    void showSelectionState(GenericGraphVertexView::State state);
    // Shows the task's current state; nothing here.
    virtual void updateFromTask() {}
    // The size the card's task asks for; none here.
    virtual Kit::Size optimalTaskSize() const { return {}; }

    GenericGraphVertexView* vertexView() { return static_cast<GenericGraphVertexView*>(view()); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override { updateFromTask(); }

protected:
    ~GenericGraphVertexViewController() override;
    // The card's view; the concrete card makes its own kind.
    virtual GenericGraphVertexView* makeVertexView();
    void applyState(GenericGraphVertexView::State state);

private:
    static void databaseDidChange(ZFoundation::Object* observer);
    void stopObserving();

    ZFoundation::ObjPtr<TaskWrapper> _task;
    DatabaseWrapper* _observedDatabase = nullptr;
    NewTaskHandler _newTaskHandler;
};
