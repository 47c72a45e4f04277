// Saving a local edit of an object one of whose references waits for its
// object (received before the object, or cleared by a merged deletion):
// the reference reads null here only for lack of the object, so the edit,
// stamped anew by the trigger, would send that null and outdate the
// reference on every device. Unless the edit changed that reference
// itself, it keeps waiting under the edit's timestamp: it is sent as
// received and set here once its object arrives.

#include "Database/CRDT/CRDTDatabase.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTParkedEntries.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/DBBindable.h"
#include "Database/QueryResult.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"

#include <algorithm>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBObject;
using ZDatabase::DBStatement;

bool CRDTDatabase::saveObject(DBObject* object)
{
    auto* synced = dynamic_cast<CRDTObject*>(object);
    auto* entity = synced ? dynamic_cast<CRDT*>(synced->entity()) : nullptr;
    if (_syncInProgress || !entity || entity->table().empty() || synced->isLinkObject() ||
        synced->state() != DBObject::Modified || synced->rowid() <= 0)
        return Database::saveObject(object);
    CRDTParkedEntries parking(this);
    CRDTMergeEntry waiting;
    if (!parking.waitingEntry(entity, synced->uuid(), waiting) || waiting.timestamp != synced->timestamp())
        return Database::saveObject(object);
    // What the edit sets itself does not wait any more.
    Set* changed = synced->changedRelationships();
    std::erase_if(waiting.references, [&](const auto& reference) {
        return changed && changed->containsObject(reference.first);
    });
    if (!Database::saveObject(object))
        return false;
    if (waiting.references.empty())
        return true;
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(synced->rowid())).get()));
    DBStatement statement;
    statement.init(adopt(new String("SELECT CAST(_timestamp AS INTEGER) FROM %s WHERE rowid = ?;", entity->table().c_str())).get(),
                   bindings);
    auto row = adopt(execute(statement));
    if (!row || !row->step())
        return false;
    waiting.timestamp = row->longLongColumn(0);
    auto entry = adopt(static_cast<Dictionary*>(synced->toJSON()));
    if (!entry)
        return false;
    entry->setObjectForKey(Keys::timestamp(), adopt(new Value(waiting.timestamp)).get());
    restoreWaitingReferences(entry.get(), waiting);
    waiting.raw = entry;
    return parking.park(waiting);
}

} // namespace ZCRDT
