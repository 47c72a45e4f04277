#pragma once
// One merge of checked entries into a synced database, last writer wins:
// an entry is compared with the local row or tombstone of its identity by
// timestamp and the newer side stays (a live entry also on equal
// timestamps). The result does not depend on the order of the entries:
// first every plain object is created, resurrected, changed or deleted,
// then the references are set, then links (edges, tag links) are merged,
// each living only while both of its ends live. Remembers what it touched
// so that a failed commit can be taken back in memory.

#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTObject.h"

#include <vector>

namespace ZCRDT {

class CRDTDatabase;

class CRDTMerge {
public:
    explicit CRDTMerge(CRDTDatabase* database) : _database(database) {}

    // Changes objects and writes tombstones; false when a tombstone could
    // not be written or an object not be made.
    bool apply(const std::vector<CRDTMergeEntry>& entries);
    // After the transaction was rolled back: every touched object as its
    // row (or tombstone) stands again.
    void undo();

private:
    struct Touched {
        ZFoundation::ObjPtr<CRDTObject> object;
        int32_t state;
        int64_t timestamp;
    };

    void applyPlain(const CRDTMergeEntry& entry);
    void applyLink(const CRDTMergeEntry& entry);
    // Values, identity relationships (links) and the timestamp.
    void applyEntry(CRDTObject* object, const CRDTMergeEntry& entry);
    void applyReferences(CRDTObject* object, const CRDTMergeEntry& entry);
    void deleteObject(CRDTObject* object, int64_t timestamp);
    void touch(CRDTObject* object);
    // The object as its row stands now (read again when the row changed
    // behind it).
    CRDTObject* current(CRDTObject* object);

    CRDTDatabase* _database;
    bool _failed = false;
    std::vector<Touched> _touched;
    // Plain entries applied, with their objects, for the references.
    std::vector<std::pair<const CRDTMergeEntry*, ZFoundation::ObjPtr<CRDTObject>>> _applied;
    // Every entry applied, with its object.
    std::vector<std::pair<const CRDTMergeEntry*, ZFoundation::ObjPtr<CRDTObject>>> _stamped;
};

} // namespace ZCRDT
