#pragma once
// The pasteboard item of a dragged link: the task the link starts from (the
// enabling task), written as the one type "com.zirt.Link". The payload names
// the task's database too, so a link dragged from another process or
// installation resolves to no task.

#include "Platform/Core/PasteboardItem.h"

#include <cstdint>
#include <string>

class TaskWrapper;

class Link : public Platform::PasteboardWriting {
public:
    Link(int64_t taskID, std::string payload) : _taskID(taskID), _payload(std::move(payload)) {}
    // The link of the task; an empty payload when the task has no database.
    static Link forTask(const TaskWrapper& task);

    int64_t taskID() const { return _taskID; }
    std::vector<std::string> writableTypes() const override;
    // The payload for whatever type is asked.
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override;

private:
    int64_t _taskID;
    std::string _payload;
};
