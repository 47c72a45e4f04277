/*
 * Merges received entries in passes: plain objects, then their references, then links, then what
 * waited from earlier merges, and last the times of rows whose values stayed the same. The passes
 * hand work on through lists of pointers into the caller's vector, which therefore must not grow
 * or move during apply. A failure does not stop the merge but is gathered in one flag that apply
 * returns. Earlier states are noted along the way, so that undo can put the objects back after a
 * rollback.
 */
#include "Database/CRDT/CRDTMerge.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTParkedEntries.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/CRDT/CRDTResendMarks.h"
#include "Database/CRDT/CRDTTieBreak.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/Column.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/ExternalID.h"
#include "Database/SQLIdentifier.h"
#include "Database/QueryResult.h"
#include "Foundation/Dictionary.h"

#include <algorithm>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBObject;

namespace {
bool isDeleted(const CRDTObject* object)
{
    return object->state() == DBObject::DeletionPending || object->state() == DBObject::Deleted;
}
} // namespace

bool CRDTMerge::apply(std::vector<CRDTMergeEntry>& entries)
{
    for (CRDTMergeEntry& entry : entries) {
        crdtObserveTimestamp(entry.timestamp);
        if (entry.isLink)
            continue;
        applyPlain(entry);
        // Only an entry that may wait for a reference is read again whole;
        // the object holds the values of the others.
        if (std::all_of(entry.references.begin(), entry.references.end(),
                        [](const auto& reference) { return reference.second.isNull(); }))
            std::vector<std::pair<ZDatabase::Column*, ObjPtr<Object>>>().swap(entry.values);
    }
    // A reference finds its object wherever the object stood in the message.
    for (auto& [entry, object] : _applied)
        if (object->timestamp() == entry->timestamp && !isDeleted(object.get()) &&
            !applyReferences(object.get(), *entry))
            _toPark.push_back(entry);
    // Links come after the plain pass because they need to see which ends that pass created,
    // brought back or deleted. A link that stands before its vertex in the message still finds it.
    for (const CRDTMergeEntry& entry : entries)
        if (entry.isLink)
            applyLink(entry);
    // Runs after the links, so that entries from earlier merges can use all that this message
    // brought. It also stores the entries that the passes above put on the waiting list.
    retryParked();
    // An entry that won without changing a value still moves the row's time.
    for (auto& [entry, object] : _stamped)
        if (object->state() == DBObject::Clean && object->timestamp() == entry->timestamp)
            _failed |= !_database->storeTimestamp(object.get());
    // Nothing after this reads the entries: the caller may let them go.
    _applied = {};
    _toPark = {};
    _stamped = {};
    return !_failed;
}

// With a live local object at time 5, a deletion at 7 deletes it, while one at 5 changes nothing.
// With a local tombstone at 5, a live entry at 5 passes both checks below and brings the object
// back.
void CRDTMerge::applyPlain(const CRDTMergeEntry& entry)
{
    CRDTObject* local = current(_database->objectWithUUID(entry.uuid, entry.entity));
    if (entry.deleted) {
        // A deletion is recorded even when the object is unknown here, so that an older live entry
        // arriving later has a time to lose against.
        if (!local || (isDeleted(local) && local->timestamp() < entry.timestamp))
            recordTombstone(local, entry);
        else if (!isDeleted(local) && local->timestamp() < entry.timestamp)
            deleteObject(local, entry.timestamp);
        return;
    }
    if (!local) {
        local = _database->createObjectWithUUID(entry.entity, entry.uuid);
        if (!local) {
            _failed = true;
            return;
        }
        // State -1 matches no branch by state in undo: there is no earlier row to go back to, so
        // only the check for a new object applies.
        _touched.push_back({local, -1, 0});
        _touchedObjects.insert(local);
    } else if (local->timestamp() > entry.timestamp || losesTie(local, entry)) {
        return;
    } else if (isDeleted(local)) {
        // Noted before the object is brought back, since undo needs the deleted state and its
        // time.
        touch(local);
        _database->resurrectObject(local);
    } else {
        touch(local);
    }
    applyEntry(local, entry);
    // If one object comes twice, at times 5 and then 8, both entries land in this list. The
    // reference pass skips the first, because the object's time is 8 by then.
    _applied.emplace_back(&entry, local);
}

void CRDTMerge::applyLink(const CRDTMergeEntry& entry)
{
    CRDTObject* local = current(_database->objectWithEdgeEnds(entry.ends, entry.entity));
    bool endsLive = _database->liveEnd(entry.entity, entry.ends, 0) && _database->liveEnd(entry.entity, entry.ends, 1);
    if (entry.deleted) {
        if (!local || (isDeleted(local) && local->timestamp() < entry.timestamp))
            recordTombstone(local, entry);
        else if (!isDeleted(local) && (local->timestamp() < entry.timestamp || !endsLive))
            deleteObject(local, entry.timestamp);
        return;
    }
    if (!local) {
        if (!endsLive) {
            _toPark.push_back(&entry);
            return;
        }
        local = _database->createLinkWithEnds(entry.entity, entry.ends);
        if (!local) {
            _failed = true;
            return;
        }
        _touched.push_back({local, -1, 0});
        _touchedObjects.insert(local);
        applyEntry(local, entry);
        return;
    }
    if (local->timestamp() > entry.timestamp || losesTie(local, entry))
        return;
    // The entry has won, but the tombstone cannot be turned back into a link yet, so the entry
    // waits and the tombstone stays as it is.
    if (isDeleted(local) && !_database->canResurrect(local)) {
        _toPark.push_back(&entry);
        return;
    }
    touch(local);
    if (isDeleted(local)) {
        _database->resurrectObject(local);
        applyEntry(local, entry);
    } else if (endsLive) {
        applyEntry(local, entry);
    } else {
        // Takes a new time instead of the entry's. On equal times the live side stays, so a
        // deletion stamped with the entry's own time would not outdate the link on other devices.
        deleteObject(local, crdtTimestamp());
    }
}

void CRDTMerge::applyEntry(CRDTObject* object, const CRDTMergeEntry& entry)
{
    if (entry.isLink && !isDeleted(object))
        for (size_t i = 0; i < 2; ++i) {
            // The external ID's components and the entry's ends share one order, so index i means
            // the same end in both.
            ZDatabase::Relationship* component = entry.entity->externalID()->components()[i];
            CRDTObject* end = _database->liveEnd(entry.entity, entry.ends, i);
            if (object->relatedObject(component) != end)
                object->setRelatedObject(end, component);
        }
    // Only columns the entry carries are set; others keep their local value.
    for (const auto& [column, value] : entry.values)
        object->setObject(column->name(), value.get());
    // Links take their references at once, as the plain objects are settled by now. Plain entries
    // get theirs in a later pass of apply.
    if (entry.isLink)
        applyReferences(object, entry);
    // Has to be compared before the time is set below. Afterwards the two would match, and apply
    // would not know which rows still need their time stored.
    if (object->timestamp() != entry.timestamp)
        _stamped.emplace_back(&entry, object);
    object->setTimestamp(entry.timestamp);
}

// Does not stop at the first missing object. With one known and one unknown target, the first
// reference is set, the second cleared, and the result is false. A null UUID clears its reference
// and counts as resolved.
bool CRDTMerge::applyReferences(CRDTObject* object, const CRDTMergeEntry& entry)
{
    bool resolved = true;
    for (const auto& [relationship, uuid] : entry.references) {
        CRDTObject* related = uuid.isNull() ? nullptr : _database->objectWithUUID(uuid, relationship->target());
        // A deleted or unknown object is no reference (until it arrives or comes back).
        if (related && isDeleted(related))
            related = nullptr;
        resolved = resolved && (related || uuid.isNull());
        if (object->relatedObject(relationship) != related)
            object->setRelatedObject(related, relationship);
    }
    return resolved;
}

void CRDTMerge::retryParked()
{
    CRDTParkedEntries& parked = _parking;
    // Loaded again: deletions of this merge may have kept more.
    if (!parked.load(_parked)) {
        _failed = true;
        return;
    }
    for (const CRDTMergeEntry& entry : _parked) {
        bool done;
        if (entry.isLink) {
            CRDTObject* local = current(_database->objectWithEdgeEnds(entry.ends, entry.entity));
            bool endsLive = _database->liveEnd(entry.entity, entry.ends, 0) &&
                            _database->liveEnd(entry.entity, entry.ends, 1);
            // Finished when a newer link or tombstone has outdated the entry, or when both ends
            // live and it can be merged now. Otherwise it stays for a later merge.
            done = (local && local->timestamp() > entry.timestamp) || endsLive;
            if (endsLive) {
                applyLink(entry);
                // Back with the time it arrived with: sent again, whatever
                // this device sent since.
                CRDTObject* restored = _database->objectWithEdgeEnds(entry.ends, entry.entity);
                // Marked only if the entry's own time stands. If it waited at 6 and the local link
                // is at 9, applyLink left the link alone and nothing is sent again.
                if (restored && !isDeleted(restored) && restored->timestamp() == entry.timestamp)
                    _failed |= !CRDTResendMarks(_database).mark(entry.entity, entry.ends);
            }
        } else {
            CRDTObject* local = current(_database->objectWithUUID(entry.uuid, entry.entity));
            // The order matters: references are set only if the entry is still the object's
            // current edit. An entry kept at 7 is dropped once the object stands at 9; while the
            // object is still at 7, it stays until all its references resolve.
            done = !local || isDeleted(local) || local->timestamp() != entry.timestamp || losesTie(local, entry) ||
                   applyReferences(local, entry);
        }
        if (done)
            _failed |= !parked.unpark(entry);
    }
    // Stored after the loop, so that a link which applyLink put back on the list is kept although
    // the loop has just removed it.
    for (const CRDTMergeEntry* entry : _toPark)
        _failed |= !parked.park(*entry);
}

// Links and referrers are collected before the deletion, because they are found through rows that
// still name this one.
void CRDTMerge::deleteObject(CRDTObject* object, int64_t timestamp)
{
    touch(object);
    if (!object->isLinkObject()) {
        parkLinksOf(object);
        parkReferrersOf(object);
    }
    _failed |= !_database->deleteWithTimestamp(object, timestamp);
}

void CRDTMerge::recordTombstone(CRDTObject* local, const CRDTMergeEntry& entry)
{
    _failed |= !_database->insertTombstone(entry.entity, entry.isLink ? nullptr : &entry.uuid,
                                           entry.isLink ? &entry.ends : nullptr, entry.timestamp);
    // The object in memory takes the new time too, so that later entries of this merge are
    // compared with it: after a deletion at 8, a live entry at 6 loses.
    if (local) {
        touch(local);
        local->setTimestamp(entry.timestamp);
    }
}

void CRDTMerge::parkLinksOf(CRDTObject* object)
{
    // The row's links go with it, without tombstones while a merge runs. A
    // link newer than this deletion comes back if the object does.
    CRDTModel* model = _database->syncModel();
    for (auto& pair : model->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(pair.value());
        if (!entity || !entity->externalID() || entity->table().empty())
            continue;
        // Each end is searched. Where edges join a vertex entity to itself, the object may be the
        // source of one link and the target of another.
        for (ZDatabase::Relationship* component : entity->externalID()->components()) {
            if (component->target() != object->entity())
                continue;
            for (const ObjPtr<CRDTObject>& link : liveRowsNaming(object, entity, component)) {
                CRDTMergeEntry parked;
                parked.entity = entity;
                parked.isLink = true;
                // Keeps the link's own time, not that of the deletion, so that it is later
                // compared as the edit it was.
                parked.timestamp = link->timestamp();
                parked.ends = link->foreignUUID();
                parked.raw = adopt(link->toJSON());
                _failed |= !_parking.park(parked);
            }
        }
    }
}

void CRDTMerge::parkReferrersOf(CRDTObject* object)
{
    // Deleting the row sets its referrers' references to NULL without a new
    // timestamp, so nothing here outdates them: they wait for the object as
    // a received reference to a deleted object does, and name it again if it
    // comes back. A referrer this merge changed takes its entry's references.
    CRDTModel* model = _database->syncModel();
    for (auto& pair : model->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(pair.value());
        // Entities with an external ID are left to parkLinksOf.
        if (!entity || entity->externalID() || entity->table().empty())
            continue;
        for (Object* o : entity->relationships()) {
            auto* relationship = dynamic_cast<CRDTRelationship*>(o);
            if (!relationship || relationship->target() != object->entity())
                continue;
            for (const ObjPtr<CRDTObject>& referrer : liveRowsNaming(object, entity, relationship)) {
                if (_touchedObjects.count(referrer.get()) || isDeleted(current(referrer.get())))
                    continue;
                CRDTMergeEntry parked;
                parked.entity = entity;
                parked.uuid = referrer->uuid();
                parked.timestamp = referrer->timestamp();
                auto raw = adopt(static_cast<Dictionary*>(referrer->toJSON()));
                if (!raw)
                    continue;
                // References it already waits for stay in the entry: those
                // kept before this merge and those kept by its deletions.
                if (!_parkedLoaded) {
                    _failed |= !_parking.load(_parked);
                    _parkedLoaded = true;
                }
                for (const CRDTMergeEntry& waiting : _parked)
                    if (!waiting.isLink && waiting.entity == entity && waiting.uuid == parked.uuid &&
                        waiting.timestamp == parked.timestamp)
                        restoreWaitingReferences(raw.get(), waiting);
                const UUID::Bytes& bytes = parked.uuid.bytes();
                // Say a referrer names A and B, and this merge deletes both. When B goes, the
                // reference to A may already read null, so it is put back from the entry kept for
                // A, and the entry parked last names both.
                ObjPtr<Dictionary>& keptHere = _referrersKept[std::string(bytes.begin(), bytes.end())];
                if (keptHere)
                    restoreWaitingReferences(raw.get(), keptHere.get());
                keptHere = raw;
                parked.raw = raw;
                _failed |= !_parking.park(parked);
            }
        }
    }
}

std::vector<ObjPtr<CRDTObject>> CRDTMerge::liveRowsNaming(CRDTObject* object, CRDT* entity,
                                                          ZDatabase::Relationship* relationship)
{
    std::vector<ObjPtr<CRDTObject>> found;
    // An object without a row cannot be named by any. The column name becomes part of the SQL
    // text, so anything but a plain identifier yields an empty list.
    if (object->rowid() <= 0 || !ZDatabase::isSQLIdentifier(relationship->column()))
        return found;
    auto rows = adopt(_database->objectsForQueryFormat(entity, "SELECT rowid AS rowid, * FROM %s WHERE %@=%lld;",
                                                       entity->table().c_str(), relationship->column(),
                                                       static_cast<long long>(object->rowid())));
    if (rows)
        for (Object* o : *rows)
            if (auto* row = dynamic_cast<CRDTObject*>(o); row && !isDeleted(row))
                found.emplace_back(row);
    // The list holds the rows itself, since the query's array is let go on return.
    return found;
}

// Settles only equal times between two live sides. A deleted local object does not lose here,
// which lets a live entry with the same time bring it back.
bool CRDTMerge::losesTie(CRDTObject* local, const CRDTMergeEntry& entry)
{
    return local->timestamp() == entry.timestamp && !isDeleted(local) && !entryWinsTie(local, entry);
}

CRDTObject* CRDTMerge::current(CRDTObject* object)
{
    // An object this merge changed holds what it received, ahead of its row.
    if (!object || _touchedObjects.count(object))
        return object;
    // A tombstone changes in a merge only with an object the merge touches:
    // once read, it holds for the rest of the merge.
    if (object->state() == DBObject::Deleted) {
        // The insertion succeeds only the first time, so each tombstone is read once per merge.
        if (_caughtUp.emplace(object, object).second)
            _database->catchUpWithTombstone(object);
    } else if (object->state() == DBObject::Clean) {
        _database->catchUpWithRow(object);
        // Taken as deleted: its time came from the tombstone just now.
        if (object->state() == DBObject::Deleted)
            _caughtUp.emplace(object, object);
    }
    return object;
}

// Must be called before the change, as it records the state and time that undo returns to.
void CRDTMerge::touch(CRDTObject* object)
{
    _touched.push_back({object, object->state(), object->timestamp()});
    _touchedObjects.insert(object);
}

void CRDTMerge::undo()
{
    // Latest first, so that an object touched twice ends as it began.
    for (auto it = _touched.rbegin(); it != _touched.rend(); ++it) {
        CRDTObject* object = it->object.get();
        if (object->state() == DBObject::New)
            _database->revertObject(object);
        if (it->state == DBObject::Clean || it->state == DBObject::Modified) {
            _database->reloadObject(object, false);
        } else if (it->state == DBObject::Deleted || it->state == DBObject::DeletionPending) {
            // A deleted object has no row to reload, so its time comes from the record made by
            // touch.
            object->setTimestamp(it->timestamp);
            _database->enterDeletedObject(object);
        }
    }
}

} // namespace ZCRDT
