#include "Components/ListView/ReadOnlyTaskPartControl.h"

#include "Components/ListView/TaskEditorTokenFields.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

ZF_DEFINE_CLASS(ReadOnlyTaskPartControl, TaskTokenControl)

ReadOnlyTaskPartControl::ReadOnlyTaskPartControl(PartText partText) : _partText(std::move(partText))
{
    setHidden(true);
}

// The text is drawn as the placeholder, so that typing has nothing to change.
void ReadOnlyTaskPartControl::setTask(TaskWrapper* task)
{
    _task = task;
    std::optional<std::u16string> text = task ? _partText(task) : std::nullopt;
    setPlaceholderText(text.value_or(u""));
    setHidden(!text);
    setNeedsDisplay();
}

ZFoundation::ObjPtr<TaskTokenControl> makeDelegatesControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new ReadOnlyTaskPartControl([](TaskWrapper* task) {
        DelegateWrapper* delegate = task->delegate();
        return delegate ? std::optional<std::u16string>(delegate->nameForUI()) : std::nullopt;
    }));
}

ZFoundation::ObjPtr<TaskTokenControl> makeLocationsControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new ReadOnlyTaskPartControl([](TaskWrapper* task) {
        LocationWrapper* location = task->location();
        return location ? std::optional<std::u16string>(location->titleForUI()) : std::nullopt;
    }));
}
