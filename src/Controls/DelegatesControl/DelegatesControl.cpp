#include "Controls/DelegatesControl/DelegatesControl.h"

#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/DelegatesControl/Containers/PickableDelegatesContainer.h"
#include "Controls/DelegatesControl/DelegatesContainerAdapter.h"
#include "Foundation/LocalizedString.h"

ZF_DEFINE_CLASS(DelegatesControl, TaskTokenControl)

using ZFoundation::ObjPtr;

namespace {

ObjPtr<PickableDelegatesContainer> suggestionsFor(TaskWrapper* task)
{
    return task ? ZFoundation::adopt(new PickableDelegatesContainer(task)) : nullptr;
}

} // namespace

DelegatesControl::DelegatesControl(const Kit::Rect& frame) : TaskTokenControl(frame)
{
    tokensView()->setRenderer(&_token);
    tokensView()->setNeedsDisplay();
    tokensLayout()->setTokenLayout(&_token);
    layoutContent(0, true);
    auto placeholder = ZFoundation::adopt(ZFoundation::localizedStringForCString("PlaceholderFieldTaskDelegate"));
    setPlaceholderText(placeholder->text());
}

void DelegatesControl::setTask(TaskWrapper* task)
{
    bool same = task == _task.get() || (task && _task && task->isEqual(_task.get()));
    if (same)
        return;
    ObjPtr<DelegatesControl> keep(this);
    _task = task;
    if (_pickerViewController) {
        _pickerViewController->setTask(task);
        _pickerViewController->setContainer(suggestionsFor(task).get());
    }
    if (task) {
        setContainer(ZFoundation::adopt(new DelegatesContainerAdapter(task)).get());
    } else {
        setContainer(nullptr);
        if (isPickerShown())
            pickerWindowController()->dismissOverlay();
    }
}

ObjPtr<PickerViewController> DelegatesControl::instantiatePickerViewController()
{
    if (!_pickerViewController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        ObjPtr<DelegatePickerViewController> picker =
            aux ? aux->instantiate<DelegatePickerViewController>(DelegatePickerViewController::storyboardIdentifier)
                : nullptr;
        if (!picker)
            return nullptr;
        _pickerViewController = picker;
        _pickerViewController->setTask(_task.get());
        _pickerViewController->setContainer(suggestionsFor(_task.get()).get());
    }
    return _pickerViewController;
}
