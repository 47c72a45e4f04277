// The change message: each synced object's entry, and the entries of every
// row and tombstone changed after a point of the sync clock, ascending by
// timestamp. A live entry names every column and reference, a cleared one
// as null, so that clearing a value reaches the other devices; a peer that
// drops nulls still reads the rest. Every value of the queries is bound.

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTParkedEntries.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Database/QueryResult.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"
#include "Foundation/JSONBridge.h"

#include <algorithm>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;
using ZDatabase::DBObject;
using ZDatabase::DBStatement;
using ZDatabase::Relationship;

namespace {
// `_timestamp` read beside each row, to tell an object that lags behind its row.
const ZFoundation::Set* rowTimestampColumns()
{
    static ZFoundation::Set* columns = [] {
        auto* set = new ZFoundation::Set();
        set->addObject(adopt((new Column())->initWithType(Keys::timestampColumn(), Column::Int)).get());
        return set;
    }();
    return columns;
}

bool isDeletedState(int32_t state) { return state == DBObject::DeletionPending || state == DBObject::Deleted; }
} // namespace

Object* CRDTObject::toJSON() const
{
    auto* synced = dynamic_cast<CRDT*>(entity());
    if (!synced)
        return nullptr;
    auto* entry = new Dictionary(10);
    entry->setObjectForKey(Keys::entity(), synced->name());
    std::vector<String*> keys = synced->identityKeys();
    if (keys.size() == 1) {
        entry->setObjectForKey(keys[0], _uuid.string());
    } else if (keys.size() == 2) {
        entry->setObjectForKey(keys[0], _foreignUUID.first.string());
        entry->setObjectForKey(keys[1], _foreignUUID.second.string());
    }
    entry->setObjectForKey(Keys::timestamp(), adopt(new Value(_timestamp)).get());
    if (isDeletedState(state())) {
        entry->setObjectForKey(Keys::deleted(), Value::yes());
    } else {
        addValuesToJSON(entry);
        addReferencesToJSON(entry);
    }
    return entry;
}

void CRDTObject::addValuesToJSON(Dictionary* entry) const
{
    const ZFoundation::Set& columns = entity()->columns();
    if (columns.count() == 0)
        return;
    auto* synced = static_cast<CRDT*>(entity());
    auto vals = adopt(new Dictionary(columns.count()));
    for (Object* o : columns) {
        auto* column = static_cast<Column*>(o);
        if (column->type() == Column::Blob || synced->isLocalColumn(column->name()))
            continue;
        Object* value = objectForKey(column->name());
        vals->setObjectForKey(column->name(), value ? value : Null::null());
    }
    if (!vals->isEmpty())
        entry->setObjectForKey(Keys::vals(), vals.get());
}

void CRDTObject::addReferencesToJSON(Dictionary* entry) const
{
    auto* synced = static_cast<CRDT*>(entity());
    const ZFoundation::Set& relationships = synced->relationships();
    if (relationships.count() == 0)
        return;
    // Following a reference may load the related row: not a change of this one.
    auto* self = const_cast<CRDTObject*>(this);
    auto refs = adopt(new Dictionary(relationships.count()));
    for (Object* o : relationships) {
        auto* relationship = static_cast<Relationship*>(o);
        if (synced->isIdentityComponent(relationship))
            continue;
        auto* related = dynamic_cast<CRDTObject*>(self->relatedObject(relationship));
        // A reference to a deleted row stores NULL: it is no reference.
        bool live = related && !isDeletedState(related->state()) && !related->uuid().isNull();
        refs->setObjectForKey(relationship->name(), live ? static_cast<Object*>(related->uuid().string()) : Null::null());
    }
    if (!refs->isEmpty())
        entry->setObjectForKey(Keys::refs(), refs.get());
}

Array* CRDTDatabase::changedObjectsSince(int64_t since)
{
    assertMainThread();
    std::vector<ObjPtr<CRDTObject>> objects;
    objects.reserve(1000);
    CRDTModel* model = syncModel();
    if (model)
        for (auto& entry : model->entitiesByName().entries()) {
            auto* entity = dynamic_cast<CRDT*>(entry.value());
            std::string table = entity ? entity->table() : std::string();
            if (table.empty())
                continue;
            DBStatement::Bindings bindings;
            bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(since)).get()));
            DBStatement rows;
            rows.init(adopt(String::fromUTF8("SELECT rowid AS rowid, * FROM " + table + " WHERE _timestamp>?;")).get(),
                      bindings);
            auto rowTimestamps = adopt(new Array());
            auto changed = adopt(objectsForStatement(entity, rows, rowTimestampColumns(), rowTimestamps.get()));
            for (size_t i = 0; changed && i < changed->count(); ++i)
                if (auto* object = dynamic_cast<CRDTObject*>(changed->objectAtIndex(i))) {
                    auto* stored = static_cast<Dictionary*>(rowTimestamps->objectAtIndex(i));
                    if (auto* time = dynamic_cast<Value*>(stored->objectForKey(Keys::timestampColumn())))
                        catchUpWithRow(object, time->longLongValue());
                    objects.emplace_back(object);
                }
            collectTombstonesSince(entity, since, objects);
        }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjPtr<CRDTObject>& a, const ObjPtr<CRDTObject>& b) { return a->timestamp() < b->timestamp(); });
    auto* array = new Array(std::max<size_t>(objects.size(), 1));
    for (const ObjPtr<CRDTObject>& object : objects)
        array->addObject(object.get());
    return array;
}

void CRDTDatabase::collectTombstonesSince(CRDT* entity, int64_t since, std::vector<ObjPtr<CRDTObject>>& objects)
{
    std::vector<std::string> keys = entity->tombstoneKeyColumns();
    if (keys.empty())
        return;
    std::string columns;
    for (const std::string& key : keys)
        columns += key + ", ";
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(since)).get()));
    DBStatement statement;
    statement.init(adopt(String::fromUTF8("SELECT " + columns + "timestamp FROM _" + entity->table() +
                                          "_deleted WHERE timestamp>?;"))
                       .get(),
                   bindings);
    auto rows = adopt(execute(statement));
    const bool isLink = keys.size() == 2;
    while (rows && rows->step()) {
        CRDTObject* object = nullptr;
        if (isLink) {
            ForeignUUID identity = foreignUUIDOfTombstoneRow(rows.get(), entity);
            object = deletedObjectWithForeignUUID(identity, entity);
            if (!object)
                object = makeTombstoneObject(entity, rows.get(), nullptr, &identity);
        } else {
            UUID uuid = uuidOfTombstoneRow(rows.get());
            object = deletedObjectWithUUID(uuid, entity);
            if (!object)
                object = makeTombstoneObject(entity, rows.get(), &uuid, nullptr);
        }
        if (!object)
            continue;
        // The row is what was stored: a cached object may still hold the
        // time of an earlier deletion of the same identity, and an entry
        // older than the row would not outdate what other devices hold.
        const int64_t stored = rows->longLongColumn(static_cast<int>(keys.size()));
        if (object->timestamp() != stored)
            object->setTimestamp(stored);
        objects.emplace_back(object);
    }
}

String* CRDTDatabase::changesJSONSince(int64_t since, int64_t& newest)
{
    auto objects = adopt(changedObjectsSince(since));
    // A reference still waiting for its object goes out as received, not
    // as the null it reads here meanwhile.
    std::vector<CRDTMergeEntry> parked;
    CRDTParkedEntries(this).load(parked);
    std::vector<const CRDTMergeEntry*> waitingEntries;
    for (const CRDTMergeEntry& entry : parked)
        if (!entry.isLink)
            waitingEntries.push_back(&entry);
    auto entries = adopt(new Array(std::max<size_t>(objects->count(), 1)));
    for (Object* o : *objects) {
        auto* object = dynamic_cast<CRDTObject*>(o);
        newest = std::max(newest, object->timestamp());
        auto entry = adopt(static_cast<Dictionary*>(object->toJSON()));
        if (!entry)
            continue;
        for (const CRDTMergeEntry* waited : waitingEntries)
            if (waited->uuid == object->uuid() && waited->entity == object->entity() &&
                waited->timestamp == object->timestamp())
                restoreWaitingReferences(entry.get(), *waited);
        entries->addObject(entry.get());
    }
    auto message = adopt(new Dictionary(1));
    message->setObjectForKey(Keys::objects(), entries.get());
    return jsonStringFromObject(message.get(), JSONNulls::Keep);
}

} // namespace ZCRDT
