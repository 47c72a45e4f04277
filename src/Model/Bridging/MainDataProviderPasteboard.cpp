// Reading the private pasteboard types back. Any process can put these
// types on a pasteboard: only a payload made by this database resolves.

#include "Model/Bridging/MainDataProvider.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Platform/Core/PasteboardItem.h"

std::optional<int64_t> MainDataProvider::rowIDFromPasteboard(const Platform::PasteboardReading& pasteboard,
                                                             std::string_view type)
{
    // Without a database the pasteboard isn't read at all, as there would be no client UUID to
    // check a payload against. The early return on an empty payload therefore also guards the
    // database() dereference below.
    std::optional<std::string> payload = database() ? pasteboard.dataForType(type) : std::nullopt;
    if (!payload)
        return std::nullopt;
    return PasteboardPayload::rowID(*payload, database()->clientUUID());
}

// This reader and the two below differ only in pasteboard type and lookup. A missing or unresolved
// payload gives null before any lookup by ID is tried.
TaskWrapper* MainDataProvider::taskFromPasteboard(const Platform::PasteboardReading& pasteboard)
{
    std::optional<int64_t> row = rowIDFromPasteboard(pasteboard, PasteboardTypes::Link);
    return row ? taskWithID(*row) : nullptr;
}

ListWrapper* MainDataProvider::listFromPasteboard(const Platform::PasteboardReading& pasteboard)
{
    std::optional<int64_t> row = rowIDFromPasteboard(pasteboard, PasteboardTypes::ListID);
    return row ? listWithID(*row) : nullptr;
}

TagWrapper* MainDataProvider::tagFromPasteboard(const Platform::PasteboardReading& pasteboard)
{
    std::optional<int64_t> row = rowIDFromPasteboard(pasteboard, PasteboardTypes::TagUID);
    // A row ID only names a candidate, so the lookup has the last word on what the caller gets.
    return row ? tagWithID(*row) : nullptr;
}
