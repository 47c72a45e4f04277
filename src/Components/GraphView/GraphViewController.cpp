// Every command goes through the shared action queue: the controller makes
// the action and enqueues it; the graph learns of the outcome from its
// container's changes. Commands on an empty or unsuitable selection do
// nothing, and validation disables their items.
#include "Components/GraphView/GraphViewController.h"

#include "Components/GraphView/GraphVertexEditingViewController.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Actions/CompletionActions.h"
#include "Actions/DeleteActions.h"
#include "Actions/InvertEdgeAction.h"
#include "Components/GraphView/GraphActivityIndicator.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/Analytics/Analytics.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Task.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/Window.h"

ZF_DEFINE_CLASS(GraphViewController, GenericViewController)

GraphViewController::GraphViewController() { registerActions(); }

// The synchronizer and the canvas hold this controller by plain pointer, and the canvas can
// outlive it, since a queued link inversion retains the canvas. Both ties are therefore cut here.
// The delegate goes first, so that nothing set off by clearing the source can call back into a
// controller that is being destroyed.
GraphViewController::~GraphViewController()
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->unregisterObserver(this);
    if (_graphView) {
        _graphView->setDelegate(nullptr);
        _graphView->setSource(nullptr);
    }
}

// Runs from the constructor, before the view exists, so a command can arrive while there is no
// canvas; that is why each command checks for it. The menu bar and contextual variants of edit and
// duplicate share one implementation.
void GraphViewController::registerActions()
{
    setActionHandler(ActionSelectors::deleteSelection(), [this](ZFoundation::Object*) { deleteSelection(); });
    setActionHandler(ActionSelectors::edit(), [this](ZFoundation::Object*) { editSelection(); });
    setActionHandler(ActionSelectors::contextualEdit(), [this](ZFoundation::Object*) { editSelection(); });
    setActionHandler(ActionSelectors::duplicate(), [this](ZFoundation::Object*) { duplicateSelection(); });
    setActionHandler(ActionSelectors::contextualDuplicate(), [this](ZFoundation::Object*) { duplicateSelection(); });
    setActionHandler(ActionSelectors::toggleCompletionFromMenu(),
                     [this](ZFoundation::Object*) { toggleCompletionOfSelection(); });
    setActionHandler(ActionSelectors::addTaskThatDepends(), [this](ZFoundation::Object*) { addTaskThatDepends(); });
    setActionHandler(ActionSelectors::addTaskThatEnables(), [this](ZFoundation::Object*) { addTaskThatEnables(); });
}

void GraphViewController::loadView()
{
    // Subviews stack in the order they are added: the background at the bottom, the scroll view
    // over it and the activity indicator last, so that the graph does not cover it. The fill
    // colour is forced to full alpha to make the background opaque.
    _background = ZFoundation::adopt(new BackgroundView({0, 0, 640, 480}));
    _background->setFillColor(TaskListViewConstants::backgroundColor().withAlphaComponent(1));
    _background->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    auto root = ZFoundation::adopt(new Kit::View({0, 0, 640, 480}));
    root->addSubview(_background.get());
    _scrollView = ZFoundation::adopt(new Kit::ScrollView({0, 0, 640, 480}));
    _scrollView->setHasVerticalScroller(true);
    _scrollView->setHasHorizontalScroller(true);
    _scrollView->setAutohidesScrollers(true);
    _scrollView->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    _graphView = ZFoundation::adopt(new GraphView({0, 0, 640, 480}));
    _scrollView->setDocumentView(_graphView.get());
    root->addSubview(_scrollView.get());
    // Top right, over the graph.
    auto indicator = ZFoundation::adopt(new GraphActivityIndicator({640 - 24 - 16, 480 - 24 - 16, 24, 24}));
    // The left and bottom margins are the ones that stretch, which keeps the indicator 16 points
    // from the top and right edges. At the initial 640 by 480 its origin is (600, 440).
    indicator->setAutoresizingMask(Kit::AutoresizingMask::MinXMargin | Kit::AutoresizingMask::MinYMargin);
    root->addSubview(indicator.get());
    _graphView->setActivityIndicator(indicator.get());
    setView(root.get());
}

void GraphViewController::viewDidLoad()
{
    GenericViewController::viewDidLoad();
    if (!_graphView)
        return;
    // A source set before loading was only stored in the controller; this is where it reaches the
    // canvas.
    _graphView->setSource(_source.get());
    _graphView->setDelegate(this);
    _graphView->setAccessibilityIdentifier(u"GraphView");
    _scrollView->setAccessibilityIdentifier(u"ScrollViewGraphView");
    // Both handlers below hold the controller weakly, because the canvas may still run its
    // placement pass after the controller has gone. They then do nothing.
    Kit::WeakRef<GraphViewController> self(this);
    _linkRequests.observe(LinkOutletWantsToInitiateLinkingNotification, nullptr,
                          [self](const std::string&, const void* outlet) {
                              if (GraphViewController* s = self.get())
                                  s->linkOutletWantsToInitiateLinking(outlet);
                          });
    // Every scroll runs the canvas's placement pass.
    _graphView->setPlacementHandler([self] {
        if (GraphViewController* s = self.get())
            s->updateOverlayArea();
    });
}

// Answers null until the view has loaded. The cast is needed because the accessor for the view is
// not const.
Kit::View* GraphViewController::linkingAreaView() const
{
    return isViewLoaded() ? const_cast<GraphViewController*>(this)->view() : nullptr;
}

// Follows the dragged task's ID to its wrapper, then to its vertex in the current layout, then to
// the card controller already made for it. Any missing step gives null, for example when the task
// is not part of the graph shown here. Nothing is cached, so the answer follows changes of layout
// during a drag.
LinkingSource* GraphViewController::linkingSource()
{
    if (!_database || !_graphView || !_graphView->graphLayout())
        return nullptr;
    TaskWrapper* task = _database->taskWithID(LinkingDragController::shared().sourceTaskID());
    GraphLayoutVertex* vertex = task ? _graphView->graphLayout()->vertexLayoutForVertex(task->task()).get() : nullptr;
    return vertex ? dynamic_cast<GraphVertexViewController*>(_graphView->existingVertexViewController(*vertex))
                  : nullptr;
}

// The notification's object is an untyped pointer, so it is only compared by address with the
// knobs of this canvas's cards and never cast or dereferenced. If no card matches, the request
// belongs to someone else and is ignored.
void GraphViewController::linkOutletWantsToInitiateLinking(const void* object)
{
    if (!object || !isViewLoaded() || !_graphView)
        return;
    // Every tab hears every knob: only the knobs on this graph's cards are ours.
    for (const auto& subview : _graphView->subviews()) {
        auto* card = dynamic_cast<GenericGraphVertexView*>(subview.get());
        auto* controller = card ? dynamic_cast<GraphVertexViewController*>(card->viewController()) : nullptr;
        LinkerOutletView* outlet = controller ? controller->linkerOutlet() : nullptr;
        // The object is known to be non-null, so a card without a knob already fails the first
        // test and its null outlet is never dereferenced. A knob without a task ID has nothing to
        // link from.
        if (outlet != object || !outlet->taskID())
            continue;
        // Holds a reference across the call, so the knob stays alive even if starting the drag
        // causes its card to be dropped.
        ZFoundation::ObjPtr<LinkerOutletView> keep(outlet);
        if (LinkingDragController::shared().startLinkingDrag(*outlet->taskID(), this, outlet, outlet->lastDragEvent()))
            updateOverlayArea();
        return;
    }
}

// Runs on each placement pass, after a drag starts and when the tab appears. Without a running
// drag, a window or a database it returns and leaves the overlay as it is. Otherwise it compares
// the card's frame with the visible part of the scroll view, both in screen coordinates, since the
// two views have different coordinate systems.
void GraphViewController::updateOverlayArea()
{
    LinkingDragController& drag = LinkingDragController::shared();
    if (!drag.hasDraggingSession() || !isViewLoaded() || !view()->window() || !_graphView || !_database)
        return;
    Kit::Window* shownIn = view()->window();
    TaskWrapper* task = _database->taskWithID(drag.sourceTaskID());
    std::optional<Kit::Rect> card = task ? _graphView->vertexViewFrame(task) : std::nullopt;
    // Screen coordinates grow upwards; the top 60 points lie under the title band.
    Kit::Rect visible = shownIn->convertRectToScreen(_scrollView->convertRectToView(_scrollView->bounds(), nullptr));
    // The origin is the bottom edge, so reducing the height trims the top: a view spanning y 100
    // to 700 counts as visible from 100 to 640.
    visible.size.height -= 60;
    // The task is unknown to this database or has no card here, so there is no edge to point to.
    if (!card) {
        drag.hideOverlayArea();
        return;
    }
    const Kit::Rect frame = shownIn->convertRectToScreen(_graphView->convertRectToView(*card, nullptr));
    // A card that is partly visible counts as visible. Otherwise its lower edge decides: with a
    // visible span of 100 to 640, a card starting at 650 lies above and gets the top overlay,
    // while one spanning 20 to 90 gets the bottom one. A card that left sideways at, say, 300 also
    // gets the bottom.
    if (Kit::rectsIntersect(frame, visible))
        drag.hideOverlayArea();
    else
        drag.showOverlayArea(frame.minY() <= visible.maxY() ? OverlayPosition::bottom : OverlayPosition::top);
}

void GraphViewController::viewDidAppear()
{
    GenericViewController::viewDidAppear();
    if (isViewLoaded() && view()->window())
        Analytics::setRootScreenView(screenName());
    // A link drag begun in the other tab runs on in this one.
    if (LinkingDragController::shared().hasDraggingSession()) {
        // The overlay is brought up to date at once, because the card may already be out of sight
        // here and no scroll need follow to trigger the placement pass.
        LinkingDragController::shared().pushArea(this);
        updateOverlayArea();
    }
}

// Closes an open card editor before the tab goes out of view, so that editing does not carry on in
// a hidden canvas.
void GraphViewController::viewWillDisappear()
{
    GenericViewController::viewWillDisappear();
    if (_graphView)
        _graphView->endEditing();
}

std::string GraphViewController::screenName() const { return analyticsScreenName("Flowchart View", _source.get()); }

// The node is stored first because the screen name is built from it. Before the view loads nothing
// else happens, and loading passes the node on.
void GraphViewController::setSource(SidebarStructureNode* source)
{
    _source = source;
    if (_graphView)
        _graphView->setSource(source);
    if (isViewLoaded() && view()->window())
        Analytics::setRootScreenView(screenName());
}

void GraphViewController::setSelectionSynchronizer(SelectionSynchronizer* synchronizer)
{
    // Setting the same synchronizer again must not register this observer a second time.
    if (synchronizer == _selectionSynchronizer)
        return;
    _selectionSynchronizer = synchronizer;
    if (synchronizer)
        synchronizer->registerObserver(this);
}

void GraphViewController::editNewTask(TaskWrapper* task)
{
    if (_graphView && task)
        _graphView->editAfterLayout(task);
}

// Asked for at the moment a command is made, so a new task is handled by the node shown then, even
// if another node is shown before the queue gets to it. Without a node an empty handler is used.
NewTaskHandler GraphViewController::newTaskHandler() const
{
    return _source ? _source->newTaskHandler() : NewTaskHandler();
}

// ---- commands

void GraphViewController::deleteSelection()
{
    ModelObjectWrapper* selected = _graphView ? _graphView->selectedObject() : nullptr;
    if (auto* task = dynamic_cast<TaskWrapper*>(selected))
        Action::enqueueNew<DeleteTaskAction>(task);
    else if (auto* edge = dynamic_cast<EdgeWrapper*>(selected))
        Action::enqueueNew<DeleteEdgeAction>(edge);
}

void GraphViewController::editSelection()
{
    if (TaskWrapper* task = _graphView ? _graphView->selectedTask() : nullptr)
        _graphView->editAfterLayout(task);
}

void GraphViewController::duplicateSelection()
{
    if (TaskWrapper* task = _graphView ? _graphView->selectedTask() : nullptr)
        Action::enqueueNew<DuplicateTaskAction>(task);
}

void GraphViewController::toggleCompletionOfSelection()
{
    TaskWrapper* task = _graphView ? _graphView->selectedTask() : nullptr;
    if (!task)
        return;
    // The action's temporary holder lives until the end of this statement, which keeps the pointer
    // valid during the call.
    Action::enqueue(CompletionAction::toggling(task).get());
}

// The selected task is passed as the one the new task depends from; its counterpart below passes
// it as the one the new task enables.
void GraphViewController::addTaskThatDepends()
{
    if (TaskWrapper* task = _graphView ? _graphView->selectedTask() : nullptr)
        addTask(task, nullptr);
}

void GraphViewController::addTaskThatEnables()
{
    if (TaskWrapper* task = _graphView ? _graphView->selectedTask() : nullptr)
        addTask(nullptr, task);
}

// The new task joins the list of the task it is linked to: the first argument's list if it has
// one, else the second's, else null. Both callers pass a task they got from the canvas, so the
// canvas is known to exist here; a new caller must ensure the same. Nothing is queued unless a
// card is selected.
void GraphViewController::addTask(TaskWrapper* dependsFrom, TaskWrapper* enables)
{
    ListWrapper* list = dependsFrom && dependsFrom->list() ? dependsFrom->list() : enables ? enables->list() : nullptr;
    if (!_graphView->selectedVertexViewController())
        return;
    Action::enqueueNew<AddTaskAction>(list, dependsFrom, enables, newTaskHandler());
}

// The selection is read once and the answer enables or disables the item. Titles are set even when
// the item ends up disabled, so the menu reads properly with nothing selected. Most commands here
// need a task; with a link selected, delete stays enabled while edit is disabled and takes its
// general title.
bool GraphViewController::validateMenuItem(Kit::MenuItem* item)
{
    ModelObjectWrapper* selected = _graphView ? _graphView->selectedObject() : nullptr;
    auto* task = dynamic_cast<TaskWrapper*>(selected);
    const Kit::Selector action = item->action();
    if (action == ActionSelectors::addTaskThatEnables()) {
        item->setTitle(ActionSupport::localized("MenuItemAddTaskThatEnablesSelectedTask"));
        return task;
    }
    if (action == ActionSelectors::addTaskThatDepends()) {
        item->setTitle(ActionSupport::localized("MenuItemAddTaskThatDependsFromSelectedTask"));
        return task;
    }
    if (action == ActionSelectors::duplicate() || action == ActionSelectors::contextualDuplicate()) {
        item->setTitle(ActionSupport::localized("MenuItemDuplicate"));
        return task;
    }
    if (action == ActionSelectors::deleteSelection())
        return selected != nullptr;
    if (action == ActionSelectors::edit()) {
        item->setTitle(ActionSupport::localized(task ? "MenuItemEditTask" : "MenuItemEdit"));
        return task;
    }
    if (action == ActionSelectors::toggleCompletionFromMenu()) {
        // With no task selected the item reads as marking complete and is disabled. The key
        // doubles as the identifier, which tells the two states apart whatever the language of the
        // title.
        const char* key = task && task->isComplete() ? "MenuItemMarkAsIncomplete" : "MenuItemMarkAsComplete";
        item->setTitle(ActionSupport::localized(key));
        item->setIdentifier(key);
        return task;
    }
    // Other actions are judged without regard to the selection.
    return respondsToAction(action);
}

// ---- the graph view's requests

GenericGraphVertexEditingViewController* GraphViewController::makeEditingViewController(GenericGraphView*,
                                                                                        TaskWrapper*)
{
    // The canvas owns what it is handed.
    return new GraphVertexEditingViewController();
}

void GraphViewController::didAddEditingViewController(GenericGraphView*,
                                                      GenericGraphVertexEditingViewController* editor)
{
    addChildViewController(editor);
}

// The controller passes itself along with the selection, so the synchronizer can tell which
// observer the change came from. The other two selection reports do the same.
void GraphViewController::didSelectTask(GenericGraphView*, TaskWrapper* task)
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->selectionDidChange(task, this);
}

void GraphViewController::didSelectEdge(GenericGraphView*, EdgeWrapper* edge)
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->selectionDidChange(edge, this);
}

void GraphViewController::didClearSelection(GenericGraphView*)
{
    if (_selectionSynchronizer)
        _selectionSynchronizer->selectionDidClear(this);
}

// Unlike the menu command, this acts on the task the canvas names, whether or not it is the
// selection.
void GraphViewController::deleteTask(GenericGraphView*, TaskWrapper* task)
{
    if (task)
        Action::enqueueNew<DeleteTaskAction>(task);
}

void GraphViewController::deleteEdge(GenericGraphView*, EdgeWrapper* edge)
{
    if (edge)
        Action::enqueueNew<DeleteEdgeAction>(edge);
}

void GraphViewController::invertEdge(GenericGraphView*, EdgeWrapper* edge)
{
    if (!edge)
        return;
    // The link shrinks and grows back the other way, then the work inverts it.
    ZFoundation::ObjPtr<GraphView> canvas = _graphView;
    // The handler captures the canvas and not the controller, as the queue may run it after the
    // controller has gone; the counted pointer keeps the canvas alive until then. The model
    // changes only when the work runs, so the canvas is given the work along with the animation,
    // and without a canvas it is run directly.
    Action::enqueueNew<InvertEdgeAction>(edge, [canvas](InvertEdgeAction::Work work) {
        if (canvas)
            canvas->animateEdgeInversion(std::move(work));
        else
            work();
    });
}

void GraphViewController::insertTask(GenericGraphView*, EdgeWrapper* edge)
{
    if (edge)
        Action::enqueueNew<InsertTaskAction>(edge, newTaskHandler());
}

void GraphViewController::addTask(GenericGraphView*, ListWrapper* list)
{
    // No list: the default one.
    if (!list && _database)
        list = _database->defaultList();
    // The two nulls mean the new task is linked to nothing, so no selected card is needed here.
    // With neither a list nor a database the request is dropped.
    if (list)
        Action::enqueueNew<AddTaskAction>(list, nullptr, nullptr, newTaskHandler());
}

GenericGraphVertexViewController* GraphViewController::makeVertexViewController(GenericGraphView*, TaskWrapper*)
{
    // The canvas owns what it is handed.
    return new GraphVertexViewController();
}

// ---- selection from the other tab

void GraphViewController::selectionDidChange(ModelObjectWrapper* object)
{
    if (_graphView)
        _graphView->select(object);
}

void GraphViewController::selectionDidClear()
{
    if (_graphView)
        _graphView->clearSelection();
}

// The type test also turns away null, since both casts then fail. For a task or link the answer is
// the canvas's own, so the caller learns whether the object could be selected.
bool GraphViewController::reveal(ModelObjectWrapper* object)
{
    if (!_graphView || (!dynamic_cast<TaskWrapper*>(object) && !dynamic_cast<EdgeWrapper*>(object)))
        return false;
    return _graphView->select(object);
}
