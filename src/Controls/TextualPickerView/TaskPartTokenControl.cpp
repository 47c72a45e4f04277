/*
 * Feeds a token field from one Part, whose function pointers turn a task into the chips' container
 * and the picker's suggestions. setTask() replaces both for a new task. The picker is made at its
 * first request and takes the current task then, so a task set earlier is not lost.
 */
#include "Controls/TextualPickerView/TaskPartTokenControl.h"

#include "Components/MainWindow/StoryboardCache.h"
#include "Foundation/LocalizedString.h"

ZF_DEFINE_ABSTRACT_CLASS(TaskPartTokenControl, TaskTokenControl)

using ZFoundation::ObjPtr;

TaskPartTokenControl::TaskPartTokenControl(const Part& part, const Kit::Rect& frame)
    : TaskTokenControl(frame), _part(part)
{
    tokensView()->setRenderer(&_token);
    tokensView()->setNeedsDisplay();
    tokensLayout()->setTokenLayout(&_token);
    layoutContent(0, true);
    auto placeholder = ZFoundation::adopt(ZFoundation::localizedStringForCString(part.placeholderKey));
    setPlaceholderText(placeholder->text());
}

void TaskPartTokenControl::handPickerTask()
{
    TaskWrapper* task = _task.get();
    _pickerViewController->setTask(task);
    _pickerViewController->setContainer(task ? _part.suggestionsFor(task).get() : nullptr);
}

void TaskPartTokenControl::setTask(TaskWrapper* task)
{
    // Two nulls count as the same task; an equal wrapper changes nothing, and the field goes on
    // holding the old one.
    bool same = task == _task.get() || (task && _task && task->isEqual(_task.get()));
    if (same)
        return;
    ObjPtr<TaskPartTokenControl> keep(this);
    _task = task;
    if (_pickerViewController)
        handPickerTask();
    if (task) {
        setContainer(_part.chipsFor(task).get());
    } else {
        setContainer(nullptr);
        if (isPickerShown())
            pickerWindowController()->dismissOverlay();
    }
}

ObjPtr<PickerViewController> TaskPartTokenControl::instantiatePickerViewController()
{
    if (!_pickerViewController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        ObjPtr<TaskPickerViewController> picker =
            aux ? aux->instantiate<TaskPickerViewController>(_part.pickerIdentifier) : nullptr;
        // Nothing is stored on failure, so the next request tries again.
        if (!picker)
            return nullptr;
        _pickerViewController = picker;
        handPickerTask();
    }
    return _pickerViewController;
}
