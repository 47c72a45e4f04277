#pragma once
// The pasteboard item of a dragged link: the task the link starts from (the
// enabling task), written as the one type "com.zirt.Link" with the payload
// of the task's row and database, so that a link dragged from another
// process or installation resolves to no task. Without the task (no
// database to find it in) it writes nothing.

#include "Model/Bridging/TaskLinkPasteboardWriter.h"

#include <cstdint>

class Link : public TaskLinkPasteboardWriter {
public:
    Link(int64_t taskID, TaskWrapper* task) : TaskLinkPasteboardWriter(task), _taskID(taskID) {}
    int64_t taskID() const { return _taskID; }

private:
    int64_t _taskID;
};
