#pragma once
// The handle on one location: a circle on the map. Its title, coordinate
// and radius accessors hold the wrapper's own lock.

#include "Model/Bridging/RowWrappers.h"
#include "Model/LocationMonitor.h"

#include <mutex>
#include <string>

class Location;
class TaskGraphContainerWrapper;
class TasksContainerWrapper;

class LocationWrapper : public ModelObjectWrapper {
    ZF_CLASS(LocationWrapper)
public:
    LocationWrapper(Location* location, DatabaseWrapper* database);

    Location* location() const;
    ZCRDT::CRDTObject* crdtObject() const override;

    std::u16string title() const;
    // The single-line title, or "UntitledLocation" when the title is empty.
    std::u16string titleForUI() const;
    void setTitle(const std::u16string& title);
    Coordinate coordinate() const;
    void setCoordinate(Coordinate coordinate);
    // Metres; stored clamped to 100 ... 50000.
    double radius() const;
    void setRadius(double radius);

    // Its tasks, made on first request and kept: overdue tracking, header
    // rows and row moves. Borrowed.
    TasksContainerWrapper* tasks();
    // The graph of its tasks, made on first request and kept: overdue
    // tracking only. Borrowed.
    TaskGraphContainerWrapper* tasksGraph();

private:
    mutable std::recursive_mutex _mutex;
    ZFoundation::ObjPtr<TasksContainerWrapper> _tasks;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> _tasksGraph;
};
