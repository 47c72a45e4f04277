#pragma once
// Received entries that could not take full effect yet, kept in the file
// until they can: a link whose end is unknown or deleted here, and an
// object whose reference names an object unknown or deleted here. Another
// device may send the missing object (or bring the deleted one back) in a
// later message; every merge tries the kept entries again. One entry is
// kept per identity, the newest; it goes once it has taken effect or a
// newer local change has replaced it. The table `_crdt_parked` is made on
// first use. What is known of it stays with the database, so that a lookup
// while the table is missing or empty asks SQLite nothing.

#include "Database/CRDT/CRDTMergeEntry.h"

#include <vector>

namespace ZFoundation {
class Dictionary;
}

namespace ZCRDT {

class CRDTDatabase;

// Puts the references `waiting` still waits for (they read null here) back
// into `entry`, an object's entry as it reads now.
void restoreWaitingReferences(ZFoundation::Dictionary* entry, const CRDTMergeEntry& waiting);
// The same from an entry of the same timestamp kept earlier.
void restoreWaitingReferences(ZFoundation::Dictionary* entry, const ZFoundation::Dictionary* kept);

class CRDTParkedEntries {
public:
    explicit CRDTParkedEntries(CRDTDatabase* database) : _database(database) {}

    // The kept entries; false when they cannot be read.
    bool load(std::vector<CRDTMergeEntry>& entries);
    // Keeps the entry unless a newer one of its identity is kept.
    bool park(const CRDTMergeEntry& entry);
    bool unpark(const CRDTMergeEntry& entry);
    // The entry kept for a plain object; false when there is none.
    bool waitingEntry(CRDT* entity, const ZFoundation::UUID& uuid, CRDTMergeEntry& entry);

private:
    // Asks SQLite only what the database does not know yet.
    bool tableExists();
    // False when the table is missing or known to be empty.
    bool mayHoldEntries();
    bool ensureTable();

    CRDTDatabase* _database;
};

} // namespace ZCRDT
