#pragma once
// What a link dragged out of a task's linking outlet writes: the one type
// "com.zirt.Link" with the payload of its task.

#include "Foundation/FoundationClass.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/PasteboardItem.h"

class TaskLinkPasteboardWriter : public Platform::PasteboardWriting {
public:
    explicit TaskLinkPasteboardWriter(TaskWrapper* task) : _task(task) {}

    std::vector<std::string> writableTypes() const override;
    // The payload whatever type is asked; nullopt without a task.
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
