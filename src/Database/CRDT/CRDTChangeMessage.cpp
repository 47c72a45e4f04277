// The change message: each synced object's entry, and the entries of every
// row and tombstone changed after a point of the sync clock, ascending by
// timestamp. A live entry names every column and reference, a cleared one
// as null, so that clearing a value reaches the other devices; a peer that
// drops nulls still reads the rest. Its references are those the row
// stores. Every value of the queries is bound.

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTParkedEntries.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/CRDT/CRDTResendMarks.h"
#include "Database/Column.h"
#include "Database/QueryResult.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"
#include "Foundation/JSONBridge.h"

#include <algorithm>
#include <unordered_set>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;
using ZDatabase::DBObject;
using ZDatabase::DBStatement;
using ZDatabase::Relationship;

namespace {
bool isDeletedState(int32_t state) { return state == DBObject::DeletionPending || state == DBObject::Deleted; }

// The name under which a reference's stored UUID is read beside its row.
ObjPtr<String> storedReferenceName(const Relationship* relationship)
{
    return adopt(new String("_ref_%@", relationship->name()));
}

// Read beside each row of the entity: `_timestamp`, to tell an object that
// lags behind its row, and for each reference the UUID (as hex text) of the
// row its column names. Empty text when a name is not a plain identifier.
std::string storedColumns(CRDT* entity, ZFoundation::Set* columns)
{
    columns->addObject(adopt((new Column())->initWithType(Keys::timestampColumn(), Column::Int)).get());
    std::string select = "rowid AS rowid, *";
    for (Object* o : entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        auto* target = dynamic_cast<CRDT*>(relationship->target());
        if (entity->isIdentityComponent(relationship))
            continue;
        if (!target || target->table().empty() || !ZDatabase::isSQLIdentifier(relationship->name()) ||
            !ZDatabase::isSQLIdentifier(relationship->column()))
            return {};
        ObjPtr<String> name = storedReferenceName(relationship);
        select += ", hex((SELECT _uuid FROM " + target->table() + " WHERE id = " + entity->table() + "." +
                  relationship->column()->utf8() + ")) AS " + name->utf8();
        columns->addObject(adopt((new Column())->initWithType(name.get(), Column::Varchar)).get());
    }
    return select;
}

UUID uuidFromHex(const String* hex)
{
    std::string text = hex ? hex->utf8() : std::string();
    UUID::Bytes bytes{};
    if (text.size() != 2 * bytes.size())
        return UUID::nullUUID();
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    return UUID(bytes);
}

// The entry's references as the row stores them. The object in memory can
// name another row than its own: a task saved while its list was deleted
// stores no list, yet keeps the list object, which a later merge may bring
// back.
void setStoredReferences(Dictionary* entry, CRDTObject* object, const Dictionary* stored)
{
    auto* refs = dynamic_cast<Dictionary*>(entry->objectForKey(Keys::refs()));
    auto* entity = static_cast<CRDT*>(object->entity());
    if (!refs)
        return;
    for (Object* o : entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        if (entity->isIdentityComponent(relationship))
            continue;
        UUID named = uuidFromHex(dynamic_cast<String*>(stored->objectForKey(storedReferenceName(relationship).get())));
        auto* held = dynamic_cast<CRDTObject*>(object->relatedObject(relationship));
        // The object's own text (a received lower-case UUID stays so).
        if (held && !named.isNull() && held->uuid() == named && !isDeletedState(held->state()))
            continue;
        refs->setObjectForKey(relationship->name(), named.isNull() ? static_cast<Object*>(Null::null()) : named.string());
    }
}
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

void CRDTDatabase::collectChangesSince(int64_t since, std::vector<ChangedRow>& changes)
{
    assertMainThread();
    changes.reserve(1000);
    CRDTModel* model = syncModel();
    if (model)
        for (auto& entry : model->entitiesByName().entries()) {
            auto* entity = dynamic_cast<CRDT*>(entry.value());
            std::string table = entity ? entity->table() : std::string();
            auto columns = adopt(new ZFoundation::Set());
            std::string select = entity && !table.empty() ? storedColumns(entity, columns.get()) : std::string();
            if (select.empty())
                continue;
            DBStatement::Bindings bindings;
            bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(since)).get()));
            DBStatement rows;
            rows.init(adopt(String::fromUTF8("SELECT " + select + " FROM " + table + " WHERE _timestamp>?;")).get(),
                      bindings);
            auto storedValues = adopt(new Array());
            auto changed = adopt(objectsForStatement(entity, rows, columns.get(), storedValues.get()));
            for (size_t i = 0; changed && i < changed->count(); ++i)
                if (auto* object = dynamic_cast<CRDTObject*>(changed->objectAtIndex(i))) {
                    auto* stored = static_cast<Dictionary*>(storedValues->objectAtIndex(i));
                    if (auto* time = dynamic_cast<Value*>(stored->objectForKey(Keys::timestampColumn())))
                        catchUpWithRow(object, time->longLongValue());
                    changes.push_back({object, stored});
                }
            std::vector<ObjPtr<CRDTObject>> tombstones;
            collectTombstonesSince(entity, since, tombstones);
            for (ObjPtr<CRDTObject>& tombstone : tombstones)
                changes.push_back({std::move(tombstone), nullptr});
        }
    sortByTimestamp(changes);
}

void CRDTDatabase::sortByTimestamp(std::vector<ChangedRow>& changes)
{
    std::stable_sort(changes.begin(), changes.end(), [](const ChangedRow& a, const ChangedRow& b) {
        return a.object->timestamp() < b.object->timestamp();
    });
}

Array* CRDTDatabase::changedObjectsSince(int64_t since)
{
    std::vector<ChangedRow> changes;
    collectChangesSince(since, changes);
    auto* array = new Array(std::max<size_t>(changes.size(), 1));
    for (const ChangedRow& change : changes)
        array->addObject(change.object.get());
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
    std::vector<ChangedRow> changes;
    collectChangesSince(since, changes);
    // Links that came back from waiting with an older time go out as well.
    std::vector<CRDTResendMarks::Mark> marks;
    CRDTResendMarks(this).takeMarksAfter(since, marks);
    if (!marks.empty()) {
        std::unordered_set<const CRDTObject*> collected;
        for (const ChangedRow& change : changes)
            collected.insert(change.object.get());
        for (const CRDTResendMarks::Mark& mark : marks) {
            newest = std::max(newest, mark.marked);
            CRDTObject* link = objectWithEdgeEnds(mark.ends, mark.entity);
            if (link && collected.insert(link).second)
                changes.push_back({link, nullptr});
        }
        sortByTimestamp(changes);
    }
    // A reference still waiting for its object goes out as received, not
    // as the null it reads here meanwhile.
    std::vector<CRDTMergeEntry> parked;
    CRDTParkedEntries(this).load(parked);
    std::vector<const CRDTMergeEntry*> waitingEntries;
    for (const CRDTMergeEntry& entry : parked)
        if (!entry.isLink)
            waitingEntries.push_back(&entry);
    auto entries = adopt(new Array(std::max<size_t>(changes.size(), 1)));
    for (const ChangedRow& change : changes) {
        CRDTObject* object = change.object.get();
        newest = std::max(newest, object->timestamp());
        auto entry = adopt(static_cast<Dictionary*>(object->toJSON()));
        if (!entry)
            continue;
        if (change.stored && !isDeletedState(object->state()))
            setStoredReferences(entry.get(), object, change.stored.get());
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
