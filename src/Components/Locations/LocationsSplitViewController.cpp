/*
 * Builds the tab from two nested splits: the inner one holds the list and the map, the outer one
 * holds that pair and the tasks. The database goes down to the list and the tasks, and a selection
 * comes back through the delegate call, which passes the location to the map and the node to the
 * tasks.
 */
#include "Components/Locations/LocationsSplitViewController.h"

#include "Components/ListView/TaskListViewController.h"
#include "Components/Locations/LocationViewController.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Model/Bridging/LocationWrapper.h"

ZF_DEFINE_CLASS(LocationsSplitViewController, Kit::SplitViewController)

using ZFoundation::adopt;

LocationsSplitViewController::LocationsSplitViewController()
    : _inner(adopt(new Kit::SplitViewController())), _list(adopt(new LocationsTableViewController())),
      _map(adopt(new LocationViewController())), _tasks(adopt(new TaskListViewController()))
{
    auto listItem = Kit::SplitViewItem::withViewController(_list.get());
    listItem->setMinimumThickness(minimumListWidth);
    listItem->setHoldingPriority(260);
    _inner->addSplitViewItem(listItem.get());
    auto mapItem = Kit::SplitViewItem::withViewController(_map.get());
    mapItem->setMinimumThickness(minimumMapWidth);
    _inner->addSplitViewItem(mapItem.get());
    auto placesItem = Kit::SplitViewItem::withViewController(_inner.get());
    // 250 + 220 + 1 = 471, so the outer split asks for no less than the two inner minimums
    // together.
    placesItem->setMinimumThickness(minimumListWidth + minimumMapWidth + 1);
    placesItem->setHoldingPriority(260);
    addSplitViewItem(placesItem.get());
    addSplitViewItem(Kit::SplitViewItem::withViewController(_tasks.get()).get());
}

LocationsSplitViewController::~LocationsSplitViewController()
{
    // The list is reference-counted and can outlive this controller, so the link back is cut here.
    if (_list)
        _list->setDelegate(nullptr);
}

void LocationsSplitViewController::viewDidLoad()
{
    Kit::SplitViewController::viewDidLoad();
    _list->setDelegate(this);
    // The window's map takes the keys once clicked; the field's editor leaves them to the field.
    _map->view();
    // The map is created in loadView and mapView() is null until then, so the view() call has to
    // come first.
    _map->mapView()->setTakesKeys(true);
}

void LocationsSplitViewController::setDatabase(DatabaseWrapper* database)
{
    _database = database;
    // The tasks get the database before the list loads, so they are ready if loading leads to a
    // selection.
    _tasks->setDatabase(database);
    _list->setDatabase(database);
}

void LocationsSplitViewController::locationsTableDidSelect(LocationsTableViewController&, SidebarStructureNode* node,
                                                           LocationWrapper* location)
{
    // updateOverlay builds from the stored location, so it has to be set first; a null location
    // removes the overlay.
    _map->setLocation(location);
    _map->updateOverlay();
    _tasks->setSource(node);
}
