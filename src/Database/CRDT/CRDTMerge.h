#pragma once
// One merge of checked entries into a synced database, last writer wins:
// an entry is compared with the local row or tombstone of its identity by
// timestamp and the newer side stays (a live entry also on equal
// timestamps, unless it is a different edit: CRDTTieBreak). The result does not depend on the order of the entries:
// first every plain object is created, resurrected, changed or deleted,
// then the references are set, then links (edges, tag links) are merged,
// each living only while both of its ends live. What names an object this
// device does not hold alive waits for a later merge (CRDTParkedEntries). Remembers what it touched
// so that a failed commit can be taken back in memory.

#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTObject.h"
#include "Database/CRDT/CRDTParkedEntries.h"
#include "Foundation/Dictionary.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZCRDT {

class CRDTDatabase;

class CRDTMerge {
public:
    explicit CRDTMerge(CRDTDatabase* database) : _database(database), _parking(database) {}

    // Changes objects and writes tombstones; false when a tombstone could
    // not be written or an object not be made. What of the entries is
    // needed no more is let go meanwhile; they are not read after it returns.
    bool apply(std::vector<CRDTMergeEntry>& entries);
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
    // False when a reference names an object unknown or deleted here (it is
    // cleared meanwhile).
    bool applyReferences(CRDTObject* object, const CRDTMergeEntry& entry);
    // Tries the entries kept from earlier merges again, then keeps those of
    // this merge that have to wait.
    void retryParked();
    void deleteObject(CRDTObject* object, int64_t timestamp);
    // The tombstone of an entry that is newer than what is known here.
    void recordTombstone(CRDTObject* local, const CRDTMergeEntry& entry);
    // Keeps the live links of an object about to be deleted.
    void parkLinksOf(CRDTObject* object);
    // Keeps the entries of the live objects whose references name it.
    void parkReferrersOf(CRDTObject* object);
    // The live rows of `entity` whose `relationship` names the object's row.
    std::vector<ZFoundation::ObjPtr<CRDTObject>> liveRowsNaming(CRDTObject* object, CRDT* entity,
                                                                ZDatabase::Relationship* relationship);
    // A different edit of the live object with the same timestamp that the
    // tie rule gives to the local side.
    bool losesTie(CRDTObject* local, const CRDTMergeEntry& entry);
    void touch(CRDTObject* object);
    // The object as its row (or tombstone) stands now: read again when the
    // row changed behind it.
    CRDTObject* current(CRDTObject* object);

    CRDTDatabase* _database;
    CRDTParkedEntries _parking;
    bool _failed = false;
    std::vector<Touched> _touched;
    std::unordered_set<const CRDTObject*> _touchedObjects;
    // Plain entries applied, with their objects, for the references.
    std::vector<std::pair<const CRDTMergeEntry*, ZFoundation::ObjPtr<CRDTObject>>> _applied;
    // Entries of this message that have to wait, and those kept before.
    std::vector<const CRDTMergeEntry*> _toPark;
    std::vector<CRDTMergeEntry> _parked;
    bool _parkedLoaded = false;
    // The entries of referrers this merge's deletions kept, by UUID bytes.
    std::unordered_map<std::string, ZFoundation::ObjPtr<ZFoundation::Dictionary>> _referrersKept;
    // Deleted objects whose time this merge has read from their tombstones
    // (held, so that an address is not taken by another object meanwhile).
    std::unordered_map<const CRDTObject*, ZFoundation::ObjPtr<CRDTObject>> _caughtUp;
    // Entries applied that moved their object's time, with the object.
    std::vector<std::pair<const CRDTMergeEntry*, ZFoundation::ObjPtr<CRDTObject>>> _stamped;
};

} // namespace ZCRDT
