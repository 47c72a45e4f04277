/*
 * Gives a database row its sync identity and timestamp. A plain row is known by its own UUID, a
 * link row by the UUIDs of its two ends, and whether the entity has an external ID decides which
 * applies. The init methods set the identity, addSaveBindings adds it to a save together with the
 * UUID columns of references, and readIdentity takes it back from a query result. becomeTombstone
 * and reviveAsNew move an object into the deleted state and back to a new row.
 */
#include "Database/CRDT/CRDTObject.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTBindables.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/Column.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBBindable;
using ZDatabase::DBObject;
using ZDatabase::Relationship;

ZF_DEFINE_CLASS(CRDTObject, DBObject)

namespace {
ObjPtr<DBBindable> nullBinding() { return adopt<DBBindable>(new ZDatabase::BindableNullAdapter()); }

// With no related row, or one that is not synced, the column is bound to NULL, so clearing a
// reference clears its UUID as well.
ObjPtr<DBBindable> uuidBinding(DBObject* related)
{
    auto* synced = dynamic_cast<CRDTObject*>(related);
    if (!synced)
        return nullBinding();
    return adopt<DBBindable>((new BindableCRDTObjectUUIDAdapter())->setObject(synced));
}

bool isIdentityComponentOf(const ZDatabase::Entity* entity, const Relationship* relationship)
{
    auto* synced = dynamic_cast<const CRDT*>(entity);
    return synced && synced->isIdentityComponent(relationship);
}

// Null for a relationship that is not a CRDTRelationship or keeps no UUID; callers test for it
// before binding.
String* uuidColumnOf(const Relationship* relationship)
{
    auto* synced = dynamic_cast<const CRDTRelationship*>(relationship);
    return synced ? synced->uuidColumn() : nullptr;
}

} // namespace

// Starts with the sync clock's time; readIdentity and becomeTombstone replace it with a stored or
// given one.
CRDTObject::CRDTObject() : _timestamp(crdtTimestamp()) {}

CRDTObject* CRDTObject::init(ZDatabase::Entity* entity, ZDatabase::Database* database, bool isNew)
{
    DBObject::init(entity, database, isNew);
    // Only a new plain row gets its UUID here. A link is known by its ends, and a stored row gets
    // its UUID in readIdentity.
    if (isNew && entity && !entity->externalID())
        _uuid = UUID();
    return this;
}

// Calls the base init directly: this class's own init would put another UUID over the received
// one.
CRDTObject* CRDTObject::initWithUUID(ZDatabase::Entity* entity, ZDatabase::Database* database, const UUID& uuid)
{
    _uuid = uuid;
    // The NOT NULL columns' defaults, which the received values then
    // override: an entry without them is still stored.
    DBObject::init(entity, database, true);
    return this;
}

CRDTObject* CRDTObject::initWithForeignUUID(ZDatabase::Entity* entity, ZDatabase::Database* database,
                                            const ForeignUUID& foreignUUID)
{
    _foreignUUID = foreignUUID;
    DBObject::init(entity, database, true);
    return this;
}

void CRDTObject::setForeignUUIDComponent(size_t index, const UUID& uuid, int32_t count)
{
    if (index == 0)
        _foreignUUID.first = uuid;
    else if (index == 1)
        _foreignUUID.second = uuid;
    // The count is set whatever the index is; an index above 1 leaves both UUIDs as they are.
    _foreignUUID.count = count;
}

void CRDTObject::becomeTombstone(int64_t timestamp)
{
    setState(Deleted);
    _timestamp = timestamp;
}

ZDatabase::DBStatement CRDTObject::insertTombstoneStatement() const
{
    auto* synced = dynamic_cast<CRDT*>(entity());
    if (!synced)
        return {};
    // Exactly one of the two identity pointers is passed and the other is null, matching the kind
    // of row.
    return isLinkObject() ? synced->insertTombstoneStatement(nullptr, &_foreignUUID, _timestamp)
                          : synced->insertTombstoneStatement(&_uuid, nullptr, _timestamp);
}

void CRDTObject::reviveAsNew(ZDatabase::Database* database, int64_t rowid)
{
    setDatabase(database);
    // A rowid of 0 means that none is given, and the object keeps the one it has.
    if (rowid)
        setRowid(rowid);
    // A tombstone's object holds no values: a row needs its NOT NULL ones.
    for (Object* o : entity()->columns()) {
        auto* column = static_cast<ZDatabase::Column*>(o);
        // Fills gaps only: a value that is already set stays, and a column without a default is
        // left alone.
        if (column->notNull() && column->defaultValue() && !objectForKey(column->name()))
            setObject(column->name(), column->defaultValue());
    }
    // As New, the next save binds the identity, the timestamp and every reference's UUID, not just
    // what changed.
    setState(New);
}

// Follows the identity, so changing a UUID changes the hash. Do not change it while the object is
// in a hashed container.
uint64_t CRDTObject::hash() const { return isLinkObject() ? _foreignUUID.hash() : _uuid.hash(); }

void CRDTObject::addSaveBindings(ZDatabase::DBStatement::BindingsByColumn& bindings) const
{
    ZDatabase::Entity* entity = this->entity();
    if (!entity)
        return;
    // Following a relationship may load the related row: not a change of this one.
    auto* self = const_cast<CRDTObject*>(this);
    auto* syncedDatabase = dynamic_cast<CRDTDatabase*>(database());
    bool isNew = state() == New;
    // A new row always carries its timestamp. An update adds it only while a sync is in progress;
    // otherwise the column is left out of these bindings.
    if (isNew || (syncedDatabase && syncedDatabase->syncInProgress()))
        bindings.setValueForKey(Keys::timestampColumn(),
                                adopt((new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(_timestamp)).get()))
                                    .get());
    ZDatabase::ExternalID* externalID = entity->externalID();
    // An update leaves the row's own UUID and the ends of a link as stored, and returns before the
    // code for new rows below.
    if (!isNew) {
        // A reference that changed names another row: its UUID column follows.
        if (Set* changed = changedRelationships())
            for (Object* o : *changed) {
                auto* relationship = static_cast<Relationship*>(o);
                if (String* column = uuidColumnOf(relationship); column && !isIdentityComponentOf(entity, relationship))
                    bindings.setValueForKey(column, uuidBinding(self->relatedObject(relationship)).get());
            }
        return;
    }
    if (externalID) {
        for (Relationship* component : externalID->components()) {
            DBObject* related = self->relatedObject(component);
            String* column = uuidColumnOf(component);
            // Each end fills two columns, the local row id and the UUID. If the related object is
            // missing or not synced, both become NULL.
            if (dynamic_cast<CRDTObject*>(related)) {
                bindings.setValueForKey(component->column(),
                                        adopt((new ZDatabase::BindableDBObjectIDAdapter())->setObject(related)).get());
            } else {
                bindings.setValueForKey(component->column(), nullBinding().get());
            }
            if (column)
                bindings.setValueForKey(column, uuidBinding(related).get());
        }
    } else {
        bindings.setValueForKey(Keys::uuidColumn(), adopt((new ZDatabase::BindableUUIDAdapter())->setUUID(_uuid)).get());
    }
    for (Object* o : entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        String* column = uuidColumnOf(relationship);
        // Identity components were bound above. All other references are bound even when empty, so
        // a new row gets an explicit NULL for them.
        if (column && !isIdentityComponentOf(entity, relationship))
            bindings.setValueForKey(column, uuidBinding(self->relatedObject(relationship)).get());
    }
}

void CRDTObject::readIdentity(const ZDatabase::QueryResult* result)
{
    DBObject::readIdentity(result);
    auto uuidAt = [&](const String* column) {
        // The model's names: found once per result.
        int index = column ? result->modelColumnIndex(column) : -1;
        // A column missing from the result gives the null UUID instead of failing.
        return index >= 0 ? result->uuidColumn(index) : UUID::nullUUID();
    };
    if (ZDatabase::ExternalID* externalID = entity() ? entity()->externalID() : nullptr) {
        if (externalID->count() >= 2) {
            _foreignUUID.count = 2;
            // Uses the same component order as the identity built for an edge: source first, then
            // target.
            _foreignUUID.first = uuidAt(uuidColumnOf(externalID->components()[0]));
            _foreignUUID.second = uuidAt(uuidColumnOf(externalID->components()[1]));
        }
    } else {
        _uuid = uuidAt(Keys::uuidColumn());
    }
    int index = result->modelColumnIndex(Keys::timestampColumn());
    // If the query did not select the timestamp, the object keeps the one it had.
    if (index >= 0)
        _timestamp = result->longLongColumn(index);
}

} // namespace ZCRDT
