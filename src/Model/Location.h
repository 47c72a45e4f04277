#pragma once
// A place tasks belong to (entity "location"): a circle on the map, centre
// in degrees and radius in metres. A new location starts at the user's
// current position when its database has a location manager.

#include "Database/CRDT/CRDTObject.h"

class LocationTasksContainer;

class Location : public ZCRDT::CRDTObject {
    ZF_CLASS(Location)
public:
    static constexpr double kMinimumRadius = 100;
    static constexpr double kMaximumRadius = 50000;

    Location() = default;

    // Null when absent.
    ZFoundation::String* title() const;
    void setTitle(ZFoundation::String* title);
    double latitude() const;
    double longitude() const;
    void setCoordinate(double latitude, double longitude);
    double radius() const;
    // Clamped to kMinimumRadius..kMaximumRadius; not a number stores the minimum.
    void setRadius(double radius);

    // The location's tasks, made on first request; defined with the task
    // container classes.
    LocationTasksContainer* tasksContainer();

    void didCreate() override;

protected:
    void free() override;

private:
    ZFoundation::ObjPtr<ZFoundation::Object> _tasks;
};
