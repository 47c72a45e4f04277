#pragma once
// A received change message read and checked against the sync model before
// anything is merged. Only a message that is not a JSON object, whose
// "objects" is not an array, or that passes the bounds below is refused
// whole. Of the rest, what the merge understands is taken: an entry that
// is not an object, names an entity the model does not have, lacks a
// whole-number "timestamp" (or carries one too far ahead of the sync
// clock: crdtLatestAcceptedTimestamp) or its identity, has a "deleted" other than 0 or 1, links a row
// to itself, or carries a value of the wrong type is skipped; a column or
// reference the model does not have is skipped within its entry; columns
// every device computes itself are ignored. What is skipped is reported
// once per kind and name on standard error. Names reach SQL only as the
// model's own names.

#include "Database/CRDT/ForeignUUID.h"
#include "Foundation/UUID.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ZDatabase {
class Column;
}

namespace ZFoundation {
class Dictionary;
class Object;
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
    // The tree to keep when the entry has to wait, for an entry made from a
    // local row; a received entry keeps no tree (mergeEntryTree writes it).
    ZFoundation::ObjPtr<ZFoundation::Object> raw;
};

// Bounds of a message.
inline constexpr size_t kMergeMaxTextBytes = 256u << 20;
inline constexpr size_t kMergeMaxEntries = 1000000;
// Timestamps are whole milliseconds below 2^53 (exact in a double column).
inline constexpr int64_t kMergeMaxTimestamp = int64_t(1) << 53;

// The entries of the message that are taken, in message order; false (and
// no entries) when the message is refused. A text without "objects" holds
// no entries. The text is read as a stream: only the entry being read is
// ever a tree. Texts longer than their column takes are cut as a local edit
// cuts them.
bool readMergeEntries(const CRDTModel* model, const ZFoundation::String* text, std::vector<CRDTMergeEntry>& entries);

// One entry of a message, read from its tree; false when it is skipped.
bool readMergeEntry(const CRDTModel* model, ZFoundation::Object* element, CRDTMergeEntry& entry);

// The entry as the merge understood it, in the message's form: read again,
// it gives the same entry.
ZFoundation::ObjPtr<ZFoundation::Dictionary> mergeEntryTree(const CRDTMergeEntry& entry);

} // namespace ZCRDT
