/*
 * Feeds the two-section picker base with the task's unassigned locations and a search source,
 * creating that source if none is given.
 */
#include "Controls/LocationsControl/Containers/PickableLocationsContainer.h"

#include "Model/Bridging/TaskWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(PickableLocationsContainer, TwoSourcePickerContainer)

using ZFoundation::ObjPtr;

namespace {

// The source as the base holds it: kept alive through the base's constructor.
struct PlacesSource {
    ObjPtr<DefaultLocationsContainer> made;
    LocationsContainer* source;
};

PlacesSource placesFor(LocationsContainer* given)
{
    // A given source is passed on without a reference taken here; only a created one is held in
    // `made`.
    if (given)
        return {nullptr, given};
    auto made = ZFoundation::adopt(new DefaultLocationsContainer());
    return {made, made.get()};
}

} // namespace

// The task must not be null: it is used for the base's first argument, before _task is set.
PickableLocationsContainer::PickableLocationsContainer(TaskWrapper* task, LocationsContainer* locations)
    : TwoSourcePickerContainer(task->detachNotAssignedLocationsContainerForUI(), {}, placesFor(locations).source,
                               {"PickerLocationsSectionHeaderRecents", "PickerLocationsSectionHeaderMain", false}),
      _task(task)
{
}
