// The controller never changes the model: each command is an action on the
// shared queue, and the view learns of the outcome from the model's reload.
// Selection reports go through the synchronizer, which never echoes them
// back to their sender.
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"

#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/AddingActions.h"
#include "Actions/DeleteActions.h"
#include "Actions/InvertEdgeAction.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/Window.h"

// Sits between the lanes view, the selection synchronizer and the action queue. A selection made
// elsewhere arrives through the observer methods and ends in the view's select(); one made in the
// view arrives through the delegate methods and is passed on with this controller as the sender.
// The node is kept here as well as in the view's model, so it can be set before or after the view
// loads.
ZF_DEFINE_CLASS(TaskLinksViewController, Kit::ViewController)

TaskLinksViewController::~TaskLinksViewController()
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->unregisterObserver(this);
    // The view keeps its delegate unretained and may outlive this controller, so the pointer is
    // cleared here.
    if (_connectionsView) {
        _connectionsView->setDelegate(nullptr);
        _connectionsView->model()->setSource(nullptr);
    }
}

void TaskLinksViewController::loadView()
{
    // The view takes the table only in its constructor, so a table set after this point would not
    // reach it.
    _connectionsView = ZFoundation::adopt(new TaskLinksView(_tableView));
    _connectionsView->setDelegate(this);
    setView(_connectionsView.get());
}

void TaskLinksViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    // A node set before the view existed was only stored by setSource(); the model receives it
    // here.
    if (_connectionsView)
        _connectionsView->model()->setSource(_source.get());
}

void TaskLinksViewController::setSource(SidebarStructureNode* source)
{
    _source = source;
    if (_connectionsView)
        _connectionsView->model()->setSource(source);
}

void TaskLinksViewController::setSelectionSynchronizer(SelectionSynchronizer* synchronizer)
{
    // Setting the same synchronizer again must not register this observer twice.
    if (synchronizer == _selectionSynchronizer)
        return;
    if (_selectionSynchronizer)
        _selectionSynchronizer->unregisterObserver(this);
    _selectionSynchronizer = synchronizer;
    if (synchronizer)
        synchronizer->registerObserver(this);
}

// ---- the other views' selection

void TaskLinksViewController::selectionDidChange(ModelObjectWrapper* object)
{
    // An edge is revealed and a task clears a selected link; an object of another kind leaves the
    // link selection as it is.
    if (dynamic_cast<EdgeWrapper*>(object))
        reveal(object);
    else if (dynamic_cast<TaskWrapper*>(object) && _connectionsView && _connectionsView->selectedConnection())
        _connectionsView->select(nullptr);
}

void TaskLinksViewController::selectionDidClear()
{
    if (_connectionsView)
        _connectionsView->select(nullptr);
}

bool TaskLinksViewController::reveal(ModelObjectWrapper* object)
{
    auto* edge = dynamic_cast<EdgeWrapper*>(object);
    TaskLinksView* view = _connectionsView.get();
    if (!edge || !view)
        return false;
    ConnectionLayoutRef selected = view->selectedConnection();
    // The link of this very wrapper is already selected, so there is no scrolling, focus change or
    // report, and the result is false although the edge is shown.
    if (selected && selected->edge() == edge)
        return false;
    // Selecting can call out to the delegate and from there to other observers, so the controller
    // holds itself until the method returns.
    ZFoundation::ObjPtr<TaskLinksViewController> keep(this);
    view->select(edge);
    // Read again because select() clears the selection when no link has the edge.
    selected = view->selectedConnection();
    if (!selected)
        return false;
    if (selected->hitPath())
        if (Kit::ScrollView* scrollView = Kit::enclosingScrollView(view)) {
            Kit::Rect r = selected->hitPath()->bounds();
            // Ten points of room above and below: a link from y 100 to 140 asks for 90 to 150.
            Kit::Rect grown{r.minX(), r.minY() - 10, r.width(), r.height() + 20};
            if (Kit::View* document = scrollView->documentView())
                scrollView->scrollRectToVisible(document->convertRectFromView(grown, view));
        }
    if (!selected->edge() || !selected->edge()->isEqual(edge))
        return false;
    if (Kit::Window* w = view->window())
        w->makeFirstResponder(view);
    if (_selectionSynchronizer)
        _selectionSynchronizer->selectionDidChange(edge, this);
    return true;
}

// ---- the view's reports and commands

void TaskLinksViewController::taskLinksViewDidSelect(TaskLinksView&, EdgeWrapper* edge)
{
    if (_selectionSynchronizer && edge)
        _selectionSynchronizer->selectionDidChange(edge, this);
}

void TaskLinksViewController::taskLinksViewDidDeselect(TaskLinksView&)
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->selectionDidClear(this);
}

void TaskLinksViewController::taskLinksViewDelete(TaskLinksView&, EdgeWrapper* edge)
{
    if (edge)
        Action::enqueue(ZFoundation::adopt<Action>(new DeleteEdgeAction(edge)).get());
}

// The action asks first when tasks must become incomplete, then hands its
// work to the view's animation, which runs it at the animation's end.
void TaskLinksViewController::taskLinksViewInvert(TaskLinksView&, EdgeWrapper* edge)
{
    if (!edge)
        return;
    ZFoundation::ObjPtr<TaskLinksViewController> keep(this);
    // The closure keeps the controller alive until the action lets go of it. The view is looked up
    // only when the work is ready; without one the work runs at once, so the inversion isn't lost.
    auto animation = [keep](InvertEdgeAction::Work work) {
        if (TaskLinksView* view = keep->connectionsView())
            view->runInversionAnimation(std::move(work));
        else
            work();
    };
    Action::enqueue(ZFoundation::adopt<Action>(new InvertEdgeAction(edge, animation)).get());
}

void TaskLinksViewController::taskLinksViewInsertTask(TaskLinksView&, EdgeWrapper* edge)
{
    // With no node set, the action gets a default-constructed handler.
    if (edge)
        Action::enqueue(ZFoundation::adopt<Action>(
                            new InsertTaskAction(edge, _source ? _source->newTaskHandler() : NewTaskHandler()))
                            .get());
}
