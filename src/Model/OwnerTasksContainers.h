#pragma once
// The tasks delegated to one person, and the tasks tied to one location,
// sectioned by list and ordered by the list's weight, orderIndex and id.
// Neither analyses a commit beyond its base, so each reads its rows again
// after every commit that touches tasks or lists (a task newly delegated or
// placed appears). Once its owner is deleted it shows no task. Each is made by its delegate or location on first
// request and kept by it, so it holds its owner by a plain pointer (a
// counted one would keep both alive for ever).

#include "Model/TasksContainerSectionedByList.h"

class Delegate;
class Location;

class DelegateTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(DelegateTasksContainer)
public:
    DelegateTasksContainer() = default;
    // Null for a delegate that is not stored.
    DelegateTasksContainer* initWithDelegate(Delegate* delegate);
    Delegate* delegate() const { return _delegate; }
    void reload() override;

private:
    Delegate* _delegate = nullptr;
};

class LocationTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(LocationTasksContainer)
public:
    LocationTasksContainer() = default;
    // Null for a location that is not stored.
    LocationTasksContainer* initWithLocation(Location* location);
    Location* location() const { return _location; }
    void reload() override;

private:
    Location* _location = nullptr;
};
