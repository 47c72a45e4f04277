#include "Controls/LocationsControl/LocationsControl.h"

#include "Controls/LocationsControl/Containers/PickableLocationsContainer.h"
#include "Controls/LocationsControl/LocationsContainerAdapter.h"

ZF_DEFINE_CLASS(LocationsControl, TaskPartTokenControl)

using ZFoundation::ObjPtr;

namespace {

const TaskPartTokenControl::Part locationPart{
    "PlaceholderFieldTaskLocation",
    LocationsPickerViewController::storyboardIdentifier,
    [](TaskWrapper* task) -> ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> {
        return ZFoundation::adopt(new LocationsContainerAdapter(task));
    },
    [](TaskWrapper* task) -> ObjPtr<TwoSourcePickerContainer> {
        return ZFoundation::adopt(new PickableLocationsContainer(task));
    },
};

} // namespace

LocationsControl::LocationsControl(const Kit::Rect& frame) : TaskPartTokenControl(locationPart, frame) {}
