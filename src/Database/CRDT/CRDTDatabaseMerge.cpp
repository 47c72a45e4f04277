// Merging a received change message. The message is read and checked whole
// before anything changes; local changes still pending are committed first,
// as local changes, so that they keep their own timestamps. The merge then
// runs with the sync-in-progress flag set (the triggers stand still and
// saves write the received timestamps) inside one savepoint holding the
// tombstones it writes and its commit: either all of it is stored or,
// when the commit fails, none of it, and the objects it touched are as
// their rows again. Once the commit's first pass has saved the merge, a
// later pass that fails (observers' own changes) leaves its objects
// pending and the merge stored; a savepoint that cannot be released after
// that drops every cached object, to be read again.

#include "Database/CRDT/CRDTDatabase.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTMerge.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/DBBindable.h"
#include "Database/ExternalID.h"
#include "Database/QueryResult.h"
#include "Database/RowInstance.h"
#include "Database/TransactionCacheSize.h"
#include "Platform/Core/FreedMemory.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBObject;
using ZDatabase::DBStatement;

namespace {
bool isDeletedObject(const CRDTObject* object)
{
    return object->state() == DBObject::DeletionPending || object->state() == DBObject::Deleted;
}
} // namespace

bool CRDTDatabase::mergeJSON(const String* text)
{
    assertMainThread();
    std::vector<CRDTMergeEntry> entries;
    if (!readMergeEntries(syncModel(), text, entries) || !commit())
        return false;
    // The entries' trees and token strings were freed one by one between
    // the values kept: their pages go back before the objects are made.
    const uint64_t textLength = text->length();
    Platform::handBackFreedMemory(textLength);
    const bool received = !entries.empty();
    _syncInProgress = true;
    _receivedObjects = received;
    if (received && _syncStateNotification)
        _syncStateNotification->post();
    CRDTMerge merge(this);
    // The whole merge is one savepoint: a cache for its pages keeps SQLite
    // from spilling them into the log before the release, up to a bound.
    ZDatabase::TransactionCacheSize cache(
        this, ZDatabase::TransactionCacheSize::kibibytesForInput(textLength, ZDatabase::TransactionCacheSize::kMergeLargestKiB));
    bool announcedAndTakenBack = false;
    bool ok = executeFormat("SAVEPOINT crdt_merge;");
    if (ok) {
        const uint64_t passesBefore = savedCommitPasses();
        ok = merge.apply(entries);
        // The objects hold what the entries said: the commit needs them no more.
        std::vector<CRDTMergeEntry>().swap(entries);
        // Their pages go back too, before the commit's page cache and change
        // sets are allocated, which would not fit the small blocks freed.
        Platform::handBackFreedMemory(textLength);
        // The first pass saves every object of the merge and announces it.
        // A later pass saves only what observers changed in turn; when it
        // fails, its objects stay pending, as after any commit, and the
        // merge stands: taking it back would leave the observers behind.
        ok = ok && (commit() || savedCommitPasses() != passesBefore);
        ok = ok && executeFormat("RELEASE crdt_merge;");
        if (!ok) {
            executeFormat("ROLLBACK TO crdt_merge;");
            executeFormat("RELEASE crdt_merge;");
            // The waiting entries, and the table itself, are as before the merge.
            _waitingTable = WaitingTable::Unknown;
            merge.undo();
            announcedAndTakenBack = savedCommitPasses() != passesBefore;
        }
    }
    _syncInProgress = false;
    _receivedObjects = false;
    if (received && _syncStateNotification)
        _syncStateNotification->post();
    // The release failed after a pass was announced: every observer has
    // seen rows the rollback took back. Objects, graphs and containers are
    // read again from the file.
    if (announcedAndTakenBack)
        dropAllCaches();
    return ok;
}

CRDTObject* CRDTDatabase::createObjectWithUUID(CRDT* entity, const UUID& uuid)
{
    if (!entity || entity->externalID())
        return nullptr;
    auto object = adopt(ZDatabase::newRowInstance<CRDTObject>(entity->entityClass()));
    if (!object)
        return nullptr;
    object->initWithUUID(entity, this, uuid);
    object->takeTemporaryRowid(takeTemporaryRowid());
    registerObject(object.get(), true);
    return object.get();
}

CRDTObject* CRDTDatabase::liveEnd(CRDT* entity, const ForeignUUID& ends, size_t index)
{
    CRDT* target = entity ? entity->identityTarget(index) : nullptr;
    if (!target || ends.count != 2)
        return nullptr;
    CRDTObject* end = objectWithUUID(index == 0 ? ends.first : ends.second, target);
    return end && !isDeletedObject(end) ? end : nullptr;
}

CRDTObject* CRDTDatabase::createLinkWithEnds(CRDT* entity, const ForeignUUID& ends)
{
    CRDTObject* first = liveEnd(entity, ends, 0);
    CRDTObject* second = liveEnd(entity, ends, 1);
    if (!first || !second)
        return nullptr;
    CRDTObject* link = createLinkObject(entity, first, second);
    // The received texts name the link in later messages.
    if (link)
        link->setForeignUUID(ends);
    return link;
}

bool CRDTDatabase::canResurrect(CRDTObject* object)
{
    auto* entity = dynamic_cast<CRDT*>(object->entity());
    if (!entity || !object->isLinkObject())
        return entity != nullptr;
    return liveEnd(entity, object->foreignUUID(), 0) && liveEnd(entity, object->foreignUUID(), 1);
}

bool CRDTDatabase::resurrectObject(CRDTObject* object)
{
    ObjPtr<CRDTObject> hold(object);
    auto* entity = dynamic_cast<CRDT*>(object->entity());
    if (!entity || !canResurrect(object))
        return false;
    removeDeletedObject(object);
    object->reviveAsNew(this, object->isLinkObject() ? 0 : takeTemporaryRowid());
    if (object->isLinkObject()) {
        ForeignUUID ends = object->foreignUUID();
        ZDatabase::ExternalID* identity = entity->externalID();
        for (size_t i = 0; i < 2; ++i) {
            CRDTObject* end = liveEnd(entity, ends, i);
            setForeignIDComponent(object, end, i, 2);
            object->setRelatedObject(end, identity->components()[i]);
        }
        object->setForeignUUID(ends);
    }
    registerObject(object, true);
    return true;
}

bool CRDTDatabase::deleteWithTimestamp(CRDTObject* object, int64_t timestamp)
{
    ObjPtr<CRDTObject> hold(object);
    // An object never saved goes at once and is not told of its tombstone.
    if (deleteObject(object) == DBObject::Deleted)
        _caches.enterDeleted(object);
    object->setTimestamp(timestamp);
    auto result = adopt(execute(object->insertTombstoneStatement()));
    return result && !result->step() && result->isDone();
}

void CRDTDatabase::catchUpWithRow(CRDTObject* object, int64_t rowTimestamp)
{
    if (object && object->state() == DBObject::Clean && object->timestamp() != rowTimestamp)
        reloadObject(object, false);
}

namespace {
// "<verb> <table> <middle> WHERE <the object's row>", the row's values
// appended to `bindings`; no text for an object without a row.
DBStatement rowStatement(CRDTObject* object, const char* verb, const char* middle, DBStatement::Bindings& bindings)
{
    DBStatement statement;
    auto* entity = dynamic_cast<CRDT*>(object->entity());
    if (!entity || entity->table().empty() || (!object->isLinkObject() && object->rowid() <= 0))
        return statement;
    ObjPtr<String> condition;
    if (object->isLinkObject()) {
        condition = adopt(object->externalIDCondition(bindings));
    } else {
        condition = adopt(String::fromUTF8("rowid = ?"));
        bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(object->rowid())).get()));
    }
    if (condition)
        statement.init(adopt(new String("%s %s %s WHERE %@;", verb, entity->table().c_str(), middle, condition.get())).get(),
                       bindings);
    return statement;
}
} // namespace

bool CRDTDatabase::storeTimestamp(CRDTObject* object)
{
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(object->timestamp())).get()));
    DBStatement statement = rowStatement(object, "UPDATE", "SET _timestamp = ?", bindings);
    auto result = adopt(statement.text() ? execute(statement) : nullptr);
    return result && !result->step() && result->isDone();
}

void CRDTDatabase::catchUpWithRow(CRDTObject* object)
{
    if (!object || object->state() != DBObject::Clean)
        return;
    DBStatement::Bindings bindings;
    DBStatement statement = rowStatement(object, "SELECT CAST(_timestamp AS INTEGER) FROM", "", bindings);
    auto row = adopt(statement.text() ? execute(statement) : nullptr);
    if (row && row->step())
        catchUpWithRow(object, row->longLongColumn(0));
    else if (row && row->isDone())
        // The row went behind the object (a cascade the object did not
        // hear of): it is deleted, or it would block its identity's return.
        markObjectDeleted(object);
}

void CRDTDatabase::catchUpWithTombstone(CRDTObject* object)
{
    if (!object || object->state() != DBObject::Deleted)
        return;
    const bool isLink = object->isLinkObject();
    auto row = adopt(tombstoneRow(object->entity(), isLink ? nullptr : &object->uuid(),
                                  isLink ? &object->foreignUUID() : nullptr));
    int index = row ? row->columnIndex(Keys::timestamp()) : -1;
    if (index >= 0 && object->timestamp() != row->longLongColumn(index))
        object->setTimestamp(row->longLongColumn(index));
}

bool CRDTDatabase::insertTombstone(CRDT* entity, const UUID* uuid, const ForeignUUID* ends, int64_t timestamp)
{
    auto result = adopt(execute(entity->insertTombstoneStatement(uuid, ends, timestamp)));
    return result && !result->step() && result->isDone();
}

} // namespace ZCRDT
