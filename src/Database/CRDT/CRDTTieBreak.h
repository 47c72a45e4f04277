#pragma once
// Two different edits of one object can carry the same timestamp (two
// devices' clocks meeting on a millisecond). Last writer wins cannot choose
// between them, and taking the received one, as on a newer timestamp, makes
// each device take the other's edit. Every device keeps the same one: the
// greater content, compared value by value in the order of the names,
// columns before references (no value lowest, then numbers, then text by
// UTF-16 units; a reference by the UUID it names). A value the entry
// leaves out counts as the local one, so an entry equal to the object (a
// repeated message) still wins, as before.

namespace ZCRDT {

class CRDTObject;
struct CRDTMergeEntry;

// Whether the entry wins over the live object of the same timestamp.
bool entryWinsTie(CRDTObject* local, const CRDTMergeEntry& entry);

} // namespace ZCRDT
