/*
 * Lists the database's locations and colours each title by whether a second container, the active
 * locations, holds it. The overrides supply the container, the cells and the delete action to the
 * base class. When the database changes, the change observer moves to the new active container,
 * and a change there reloads the table, which sends the rows through configureCell again. A
 * selection is wrapped in a node and passed to the delegate.
 */
#include "Components/Locations/LocationsTableViewController.h"

#include "Actions/DeleteActions.h"
#include "Components/Delegates/NameRowViews.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

ZF_DEFINE_CLASS(LocationsTableViewController, ObjectsTableViewController)

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

LocationsTableViewController::~LocationsTableViewController()
{
    // The container can outlive this list and must not be left with an observer that is gone.
    if (_actualContainer)
        _actualContainer->removeChangeObserver(this);
}

Kit::Color LocationsTableViewController::activeColor()
{
    // A green that reads on either background.
    return Kit::Color(Kit::RGBA{0.0, 0.6, 0.0, 1}, Kit::RGBA{0.2, 0.85, 0.3, 1});
}

ContainerWrapper* LocationsTableViewController::containerOf(DatabaseWrapper* database) const
{
    return database->containerLocations();
}

void LocationsTableViewController::databaseDidChange()
{
    ObjPtr<ContainerWrapper> actual(database() ? database()->containerActiveLocations() : nullptr);
    // The same container, or null both times, keeps its present registration, so the observer is
    // not added twice.
    if (actual == _actualContainer)
        return;
    // Unregistering comes before the assignment below, which gives up this list's reference to the
    // old container.
    if (_actualContainer)
        _actualContainer->removeChangeObserver(this);
    _actualContainer = actual;
    if (_actualContainer)
        _actualContainer->addChangeObserver(this, activeContainerDidChange);
}

void LocationsTableViewController::activeContainerDidChange(ZFoundation::Object* observer)
{
    // Every row recomputes its colour.
    auto* list = static_cast<LocationsTableViewController*>(observer);
    // A change can arrive while there is no table, and then there is nothing to recolour.
    if (list->tableView())
        list->tableView()->reloadData();
}

void LocationsTableViewController::configureCell(NameCellView& cell, ModelObjectWrapper* object) const
{
    auto* location = dynamic_cast<LocationWrapper*>(object);
    if (!location)
        return;
    cell.textField->setText(location->titleForUI());
    bool active = _actualContainer && _actualContainer->indexOfObject(location) != ContainerWrapper::NotFound;
    // Both cases set a colour, so a cell that was green does not stay green once its location is
    // inactive.
    cell.setTextColor(active ? activeColor() : Kit::SystemColor::controlText());
}

ObjPtr<Action> LocationsTableViewController::deleteActionFor(ModelObjectWrapper* object) const
{
    auto* location = dynamic_cast<LocationWrapper*>(object);
    // The cast gives null for a null object as well as for another type, and either way there is
    // no action.
    return location ? adopt<Action>(new DeleteLocationAction(location)) : nullptr;
}

void LocationsTableViewController::didSelectObject(ModelObjectWrapper* object)
{
    auto* location = dynamic_cast<LocationWrapper*>(object);
    ObjPtr<ContainerNode> node;
    // Without a location the node stays null too, and the delegate is still told, so that it can
    // clear what it shows.
    if (location)
        node = adopt(new ContainerNode(u"", u"Location", location->titleForUI(), nullptr, nullptr,
                                       ObjPtr<TasksContainerWrapper>(location->tasks()),
                                       ObjPtr<TaskGraphContainerWrapper>(location->tasksGraph())));
    // This method's reference to the node ends on return, so a delegate that needs the node later
    // has to hold its own.
    if (LocationsTableViewControllerDelegate* listener = _delegate.get())
        listener->locationsTableDidSelect(*this, node.get(), location);
}
