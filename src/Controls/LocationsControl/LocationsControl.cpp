#include "Controls/LocationsControl/LocationsControl.h"

#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/LocationsControl/Containers/PickableLocationsContainer.h"
#include "Controls/LocationsControl/LocationsContainerAdapter.h"
#include "Foundation/LocalizedString.h"

ZF_DEFINE_CLASS(LocationsControl, TaskTokenControl)

using ZFoundation::ObjPtr;

namespace {

ObjPtr<PickableLocationsContainer> suggestionsFor(TaskWrapper* task)
{
    return task ? ZFoundation::adopt(new PickableLocationsContainer(task)) : nullptr;
}

} // namespace

LocationsControl::LocationsControl(const Kit::Rect& frame) : TaskTokenControl(frame)
{
    tokensView()->setRenderer(&_token);
    tokensView()->setNeedsDisplay();
    tokensLayout()->setTokenLayout(&_token);
    layoutContent(0, true);
    auto placeholder = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderFieldTaskLocation"));
    setPlaceholderText(placeholder->text());
}

void LocationsControl::setTask(TaskWrapper* task)
{
    bool same = task == _task.get() || (task && _task && task->isEqual(_task.get()));
    if (same)
        return;
    ObjPtr<LocationsControl> keep(this);
    _task = task;
    if (_pickerViewController) {
        _pickerViewController->setTask(task);
        _pickerViewController->setContainer(suggestionsFor(task).get());
    }
    if (task) {
        setContainer(ZFoundation::adopt(new LocationsContainerAdapter(task)).get());
    } else {
        setContainer(nullptr);
        if (isPickerShown())
            pickerWindowController()->dismissOverlay();
    }
}

ObjPtr<PickerViewController> LocationsControl::instantiatePickerViewController()
{
    if (!_pickerViewController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        ObjPtr<LocationsPickerViewController> picker =
            aux ? aux->instantiate<LocationsPickerViewController>(LocationsPickerViewController::storyboardIdentifier)
                : nullptr;
        if (!picker)
            return nullptr;
        _pickerViewController = picker;
        _pickerViewController->setTask(_task.get());
        _pickerViewController->setContainer(suggestionsFor(_task.get()).get());
    }
    return _pickerViewController;
}
