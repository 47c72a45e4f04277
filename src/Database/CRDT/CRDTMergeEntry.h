#pragma once
// A received change message read and checked against the sync model before
// anything is merged. The whole message is refused when its text is not a
// JSON object, when "objects" is not an array, or when any entry is not an
// object, names an entity, column or reference the model does not have,
// lacks a whole-number "timestamp" or its identity, or carries a value of
// the wrong type or beyond the bounds below. Names reach SQL only as the
// model's own names.

#include "Database/CRDT/ForeignUUID.h"
#include "Foundation/UUID.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ZDatabase {
class Column;
}

namespace ZCRDT {

class CRDT;
class CRDTModel;
class CRDTRelationship;

struct CRDTMergeEntry {
    CRDT* entity = nullptr;
    // Two relationships form the entity's identity (an edge, a tag link).
    bool isLink = false;
    bool deleted = false;
    int64_t timestamp = 0;
    ZFoundation::UUID uuid = ZFoundation::UUID::nullUUID();
    ForeignUUID ends;
    // Received values by column; a null value clears the column.
    std::vector<std::pair<ZDatabase::Column*, ZFoundation::ObjPtr<ZFoundation::Object>>> values;
    // Received references; a null UUID clears the reference.
    std::vector<std::pair<CRDTRelationship*, ZFoundation::UUID>> references;
    // The entry as received, kept when it has to wait.
    ZFoundation::ObjPtr<ZFoundation::Object> raw;
};

// Bounds of a message.
inline constexpr size_t kMergeMaxTextBytes = 256u << 20;
inline constexpr size_t kMergeMaxEntries = 1000000;
// A text value: at most four times the column's length in UTF-16 units,
// and never less than this many (a longer typed title still travels).
inline constexpr size_t kMergeMinTextValueLimit = 65536;
// Timestamps are whole milliseconds below 2^53 (exact in a double column).
inline constexpr int64_t kMergeMaxTimestamp = int64_t(1) << 53;

// The entries of the message in message order; false when it is refused.
// A text without "objects" holds no entries.
bool readMergeEntries(const CRDTModel* model, const ZFoundation::String* text, std::vector<CRDTMergeEntry>& entries);

} // namespace ZCRDT
