/*
 * Fills in, for delegates, the steps that ObjectsTableViewController leaves open: which container
 * to list, what a row says, how to delete and what a selection leads to. The base hands over
 * general model objects; the steps that take one cast it to DelegateWrapper and treat a failed
 * cast like null.
 */
#include "Components/Delegates/DelegatesTableViewController.h"

#include "Actions/DeleteActions.h"
#include "Components/Delegates/NameRowViews.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

ZF_DEFINE_CLASS(DelegatesTableViewController, ObjectsTableViewController)

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

DelegateWrapper* DelegatesTableViewController::shownDelegate() const
{
    return dynamic_cast<DelegateWrapper*>(shownObject());
}

ContainerWrapper* DelegatesTableViewController::containerOf(DatabaseWrapper* database) const
{
    return database->containerDelegates();
}

void DelegatesTableViewController::configureCell(NameCellView& cell, ModelObjectWrapper* object) const
{
    if (auto* delegate = dynamic_cast<DelegateWrapper*>(object))
        cell.textField->setText(delegate->name());
}

ObjPtr<Action> DelegatesTableViewController::deleteActionFor(ModelObjectWrapper* object) const
{
    auto* delegate = dynamic_cast<DelegateWrapper*>(object);
    // Null makes deleteSelectedObject() do nothing.
    return delegate ? adopt<Action>(new DeleteDelegateAction(delegate)) : nullptr;
}

void DelegatesTableViewController::didSelectObject(ModelObjectWrapper* object)
{
    auto* delegate = dynamic_cast<DelegateWrapper*>(object);
    ObjPtr<ContainerNode> node;
    // Without a delegate the node stays null, and the listener gets null for both.
    if (delegate)
        node = adopt(new ContainerNode(u"", u"Delegate", delegate->nameForUI(), nullptr, nullptr,
                                       ObjPtr<TasksContainerWrapper>(delegate->tasks()),
                                       ObjPtr<TaskGraphContainerWrapper>(delegate->tasksGraph())));
    // The listener is held weakly and may be gone. This method's reference to the node ends on
    // return, so a listener that needs the node longer has to keep its own.
    if (DelegatesTableViewControllerDelegate* listener = _delegate.get())
        listener->delegatesTableDidSelect(*this, node.get(), delegate);
}
