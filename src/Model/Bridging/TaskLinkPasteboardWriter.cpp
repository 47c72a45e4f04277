/*
 * Offers a dragged link under one pasteboard type and builds its payload from the held task only
 * when asked for it.
 */
#include "Model/Bridging/TaskLinkPasteboardWriter.h"

#include "Model/Bridging/PasteboardPayload.h"

std::vector<std::string> TaskLinkPasteboardWriter::writableTypes() const
{
    return {std::string(PasteboardTypes::Link)};
}

std::optional<std::string> TaskLinkPasteboardWriter::pasteboardPropertyListForType(std::string_view) const
{
    if (!_task)
        return std::nullopt;
    return PasteboardPayload::of(*_task);
}
