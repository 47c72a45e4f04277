#pragma once
// The Locations tab: the list of locations (never narrower than 250) and
// the selected one's region on a map, side by side, beside the tasks at
// that location. Nothing is selected at first, so the map shows no region
// and the task list nothing until a location is chosen.

#include "Components/Delegates/DelegatesAndLocationsWindowController.h"
#include "Components/Locations/LocationsTableViewController.h"
#include "Platform/Kit/SplitViewController.h"

class LocationViewController;
class TaskListViewController;

class LocationsSplitViewController : public Kit::SplitViewController,
                                     public LocationsTableViewControllerDelegate,
                                     public DatabaseConsumerTab {
    ZF_CLASS(LocationsSplitViewController)
public:
    static constexpr double minimumListWidth = 250;
    static constexpr double minimumMapWidth = 220;

    LocationsSplitViewController();

    DatabaseWrapper* database() const { return _database; }
    // Hands the database to the list, which loads its containers.
    void setDatabase(DatabaseWrapper* database);
    void setTabDatabase(DatabaseWrapper* database) override { setDatabase(database); }
    LocationsTableViewController* locationsList() const { return _list.get(); }
    LocationViewController* map() const { return _map.get(); }
    TaskListViewController* taskList() const { return _tasks.get(); }

    void locationsTableDidSelect(LocationsTableViewController& controller, SidebarStructureNode* node,
                                 LocationWrapper* location) override;

    void viewDidLoad() override;

protected:
    ~LocationsSplitViewController() override;

private:
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<Kit::SplitViewController> _inner;
    ZFoundation::ObjPtr<LocationsTableViewController> _list;
    ZFoundation::ObjPtr<LocationViewController> _map;
    ZFoundation::ObjPtr<TaskListViewController> _tasks;
};
