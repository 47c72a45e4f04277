/*
 * Keeps one card in step with its task and shows its selection. setTask() registers the controller
 * with the task's database, whose callback refreshes the card only when a commit touched that
 * task; the destructor unregisters it. The selection has no field here: it is read back from the
 * box's state, so the setters do nothing until the view is loaded.
 */
#include "Components/GraphView/GenericGraphVertexViewController.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_CLASS(GenericGraphVertexViewController, GenericViewController)

GenericGraphVertexViewController::~GenericGraphVertexViewController() { stopObserving(); }

void GenericGraphVertexViewController::setTask(TaskWrapper* task)
{
    if (task == _task.get() || (task && _task && task->isEqual(_task.get())))
        return;
    // Must run before _observedDatabase is overwritten below, or the old database would go on
    // calling this controller.
    stopObserving();
    _task = task;
    if (!task)
        return;
    // Without a loaded view the refresh is left to viewWillAppear().
    if (isViewLoaded())
        updateFromTask();
    if ((_observedDatabase = task->database()))
        _observedDatabase->addChangeObserver(this, databaseDidChange);
}

void GenericGraphVertexViewController::stopObserving()
{
    if (_observedDatabase)
        _observedDatabase->removeChangeObserver(this);
    _observedDatabase = nullptr;
}

void GenericGraphVertexViewController::databaseDidChange(ZFoundation::Object* observer)
{
    auto* card = static_cast<GenericGraphVertexViewController*>(observer);
    if (card->_task && card->_observedDatabase && card->_observedDatabase->wasObjectChanged(card->_task.get()))
        card->updateFromTask();
}

bool GenericGraphVertexViewController::isSelected() const
{
    return isViewLoaded() &&
           static_cast<GenericGraphVertexView*>(const_cast<GenericGraphVertexViewController*>(this)->view())->state() ==
               GenericGraphVertexView::State::selected;
}

void GenericGraphVertexViewController::setSelected(bool selected)
{
    // A semi-selected card counts as not selected, so setSelected(false) leaves its look alone;
    // showSelectionState() is the way back to normal.
    if (!isViewLoaded() || selected == isSelected())
        return;
    applyState(selected ? GenericGraphVertexView::State::selected : GenericGraphVertexView::State::normal);
    selectionDidChange();
}

void GenericGraphVertexViewController::showSelectionState(GenericGraphVertexView::State state)
{
    if (!isViewLoaded())
        return;
    applyState(state);
    selectionDidChange();
}

// Reaches for the view without a check, so callers first make sure that it is loaded.
void GenericGraphVertexViewController::applyState(GenericGraphVertexView::State state)
{
    GenericGraphVertexView* box = vertexView();
    box->setState(state);
    box->updateAppearance();
    box->updateTrackingAreas();
}

GenericGraphVertexView* GenericGraphVertexViewController::makeVertexView() { return new GenericGraphVertexView(); }

void GenericGraphVertexViewController::loadView() { setView(ZFoundation::adopt(makeVertexView()).get()); }

void GenericGraphVertexViewController::viewDidLoad()
{
    GenericViewController::viewDidLoad();
    // A fresh view is neither selected nor semi-selected: the normal look.
    applyState(GenericGraphVertexView::State::normal);
    GenericGraphVertexView* box = vertexView();
    box->setContentInset({GraphViewConstants::vertexContentInsetTop, GraphViewConstants::vertexContentInsetLeft,
                          GraphViewConstants::vertexContentInsetBottom, GraphViewConstants::vertexContentInsetRight});
    box->setCornerRadius(GraphViewConstants::vertexCornerRadius);
    box->setShadowOffset(GraphViewConstants::vertexShadowOffset);
    box->setShadowBlurRadius(2);
    box->setShadowColor(GraphViewConstants::vertexShadowColor());
}
