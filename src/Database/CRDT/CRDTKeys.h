#pragma once
// Shared Strings of the sync store: the sync columns, the change message's
// keys and the `_info` keys. Made on first use, never freed.

namespace ZFoundation {
class String;
}

namespace ZCRDT::Keys {

ZFoundation::String* timestampColumn(); // "_timestamp"
ZFoundation::String* uuidColumn();      // "_uuid"
ZFoundation::String* vals();            // "vals"
ZFoundation::String* refs();            // "refs"
ZFoundation::String* deleted();         // "deleted"
ZFoundation::String* entity();          // "entity"
ZFoundation::String* timestamp();       // "timestamp"
ZFoundation::String* uuid();            // "uuid"
ZFoundation::String* source();          // "source"
ZFoundation::String* target();          // "target"
ZFoundation::String* objects();         // "objects"
ZFoundation::String* clientUUID();      // "client_uuid"
ZFoundation::String* lastSyncTimestamp(); // "last_sync_timestamp"

// Attribute and element names of the sync model description.
inline constexpr const char* kUUIDColumn = "uuid_column";
inline constexpr const char* kGraph = "graph";
inline constexpr const char* kVertex = "vertex";
inline constexpr const char* kEdge = "edge";
inline constexpr const char* kSource = "source";
inline constexpr const char* kTarget = "target";
// A column attribute: "true" for a column each device computes itself.
inline constexpr const char* kLocal = "local";
// The resource type of sync model descriptions.
inline constexpr const char* kResourceType = "crdt";

} // namespace ZCRDT::Keys
