/*
 * Tells TaskPartTokenControl what sets the delegates field apart: its placeholder, its picker, and
 * how to make the adapter that edits a task's delegate and the container of choices. Each factory
 * call makes a new object for the task it is given.
 */
#include "Controls/DelegatesControl/DelegatesControl.h"

#include "Controls/DelegatesControl/Containers/PickableDelegatesContainer.h"
#include "Controls/DelegatesControl/DelegatesContainerAdapter.h"

ZF_DEFINE_CLASS(DelegatesControl, TaskPartTokenControl)

using ZFoundation::ObjPtr;

namespace {

const TaskPartTokenControl::Part delegatePart{
    "PlaceholderFieldTaskDelegate",
    DelegatePickerViewController::storyboardIdentifier,
    [](TaskWrapper* task) -> ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> {
        // The adapter's constructor reads the task at once, so this needs a task that is not null.
        return ZFoundation::adopt(new DelegatesContainerAdapter(task));
    },
    [](TaskWrapper* task) -> ObjPtr<TwoSourcePickerContainer> {
        return ZFoundation::adopt(new PickableDelegatesContainer(task));
    },
};

} // namespace

DelegatesControl::DelegatesControl(const Kit::Rect& frame) : TaskPartTokenControl(delegatePart, frame) {}
