#include "Components/ListView/ReadOnlyTaskPartControl.h"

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
