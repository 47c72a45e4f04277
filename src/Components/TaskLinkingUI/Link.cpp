/*
 * Makes the pasteboard item for a task and offers one type; the payload returned is the same
 * whatever type is asked for.
 */
#include "Components/TaskLinkingUI/Link.h"

#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TaskWrapper.h"

Link Link::forTask(const TaskWrapper& task)
{
    return Link(task.objectID(), PasteboardPayload::of(task));
}

std::vector<std::string> Link::writableTypes() const
{
    return {std::string(PasteboardTypes::Link)};
}

std::optional<std::string> Link::pasteboardPropertyListForType(std::string_view) const
{
    return _payload;
}
