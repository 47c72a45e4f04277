#pragma once
// The private pasteboard types of tasks, lists, tags and dragged links, and
// their payload: the row id together with the client UUID of the database
// it belongs to, as the text "<client UUID> <row id>". A payload is
// accepted only by the database it came from, so a drag or paste from
// another process or installation never acts on whatever row has that id.

#include "Foundation/UUID.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace PasteboardTypes {
inline constexpr std::string_view TaskUID = "com.zirt.TaskUID";
inline constexpr std::string_view ListID = "com.zirt.ListID";
inline constexpr std::string_view TagUID = "com.zirt.TagUID";
inline constexpr std::string_view Link = "com.zirt.Link";
} // namespace PasteboardTypes

class ModelObjectWrapper;

namespace PasteboardPayload {

// Empty for the null client UUID: such a payload names no database.
std::string make(const ZFoundation::UUID& client, int64_t rowid);
// The payload of the wrapper's row in the wrapper's database.
std::string of(const ModelObjectWrapper& object);
// The row id of a payload made by `client`; nullopt for a payload of
// another database, for the null client and for malformed bytes.
std::optional<int64_t> rowID(std::string_view payload, const ZFoundation::UUID& client);

} // namespace PasteboardPayload
