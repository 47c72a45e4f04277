#pragma once
// The location picker's suggestions for one task: the stored locations the
// task does not have, filtered by the typed text ("Recent"), then the
// places the map search finds ("Places"). A text equal to the last one is
// not passed on again, so it starts no new search.

#include "Controls/LocationsControl/Containers/DefaultLocationsContainer.h"
#include "Controls/PickerControl/TwoSourcePickerContainer.h"

class TaskWrapper;

class PickableLocationsContainer : public TwoSourcePickerContainer {
    ZF_CLASS(PickableLocationsContainer)
public:
    // Without a search source a DefaultLocationsContainer on the installed map search.
    explicit PickableLocationsContainer(TaskWrapper* task, LocationsContainer* locations = nullptr);

    TaskWrapper* task() const { return _task.get(); }
    LocationsContainer* locations() const { return foundSource(); }

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
