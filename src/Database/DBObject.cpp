/*
 * Keeps a row's values and foreign keys in slots numbered by its entity, and turns ordinary edits
 * into a change record and a state the database is told about. An edit runs from setObject to
 * assignColumn, which compares, stores, sets the state and logs the slot; readRow sends fetched
 * values down the same path. Changes start in a small byte log and spill into Sets when it is full
 * or a caller asks for them, until finishChanges ends the record. The row's lock is re-entered by
 * methods that call each other, so it has to stay recursive, and relatedObject releases it before
 * loading through the database.
 */
#include "Database/DBObject.h"

#include "Database/Column.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Database/RowValues.h"
#include "Foundation/BatchArena.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(DBObject)

namespace {
constexpr uint64_t kMaxBuckets = 10240;

// Keeps the count between 1 and 10240, so the modulo in heldReferences never divides by zero: 0
// gives 1, 7 stays 7, 20000 gives 10240.
uint64_t bucketsFor(uint64_t count) { return std::clamp<uint64_t>(count, 1, kMaxBuckets); }

// The room the next row object made on this thread keeps for its slots:
// asked for, then taken by operator new, then used by the constructor.
struct SlotRoom {
    size_t values = 0;
    size_t references = 0;
    // True from reserveSlotRoom until one allocation has used the request, so a second object made
    // before the first one's constructor runs cannot claim the same room.
    bool asked = false;
    // Start of the slot block inside the object's own allocation; null tells the constructor that
    // no room was kept.
    void* storage = nullptr;
};
// Per thread, because operator new and the constructor hand the room over without a lock and run
// on the same thread.
thread_local SlotRoom t_slotRoom;
} // namespace

void DBObject::reserveSlotRoom(size_t values, size_t references)
{
    // A request whose block size is 0 is not marked as asked, so the object is allocated at its
    // plain size.
    t_slotRoom = {values, references, RowSlots::blockSize(values, references) != 0, nullptr};
}

// Drops a request that no allocation has used, which would otherwise enlarge some later, unrelated
// row made on this thread.
void DBObject::clearSlotRoom() { t_slotRoom = {}; }

void* DBObject::operator new(size_t size)
{
    SlotRoom& room = t_slotRoom;
    // Objects are sized in multiples of their alignment, which the slots share.
    size_t total = room.asked ? size + RowSlots::blockSize(room.values, room.references) : size;
    void* memory = BatchArena::allocateObject(total);
    if (room.asked) {
        // The counts stay in place for the constructor; just the request is used up here.
        room.asked = false;
        // The slot block directly follows the object: with an object of 192 bytes the slots begin
        // at byte 192 of the allocation.
        room.storage = static_cast<char*>(memory) + size;
    }
    return memory;
}

// Reached only when a constructor throws, which row constructors do not;
// a row is freed by free(). Not inlined: GCC would take ::operator delete
// for a mismatch with operator new.
[[gnu::noinline]] void DBObject::operator delete(void* memory) { ::operator delete(memory); }

DBObject::DBObject()
{
    // Remembered for free(), which has to tell BatchArena whether the memory came from a slab.
    _inBatch = BatchArena::takeMadeInBatch();
    SlotRoom& room = t_slotRoom;
    if (!room.storage)
        return;
    _slots.useStorage(room.storage, room.values, room.references);
    // Emptied once the slots have taken the storage, so the next row on this thread cannot be
    // given the same memory.
    room = {};
}

void DBObject::free() { BatchArena::freeObject(this, _inBatch); }

DBObject::~DBObject() = default;

String* DBObject::idKey() { return Keys::id(); }

String* DBObject::rowidKey()
{
    static ConstString s("rowid");
    return &s;
}

String* DBObject::externalIDKey()
{
    static ConstString s("external_id");
    return &s;
}

DBObject* DBObject::init(Entity* entity, Database* database, bool isNew)
{
    _entity = entity;
    _database = database;
    if (!isNew || !entity)
        return this;
    // Defaults go straight into the slots through setSlotValue, past assignColumn, which is why
    // neither the state nor the change record is touched.
    std::lock_guard lock(_mutex);
    for (Object* o : entity->columns()) {
        auto* column = static_cast<Column*>(o);
        if (!column->notNull())
            continue;
        // A declared default wins. Without one, a Varchar column gets the empty string and any
        // other type gets zero, so that a NOT NULL column does not start out null.
        Object* value = column->defaultValue();
        if (!value)
            value = column->type() == Column::Varchar ? static_cast<Object*>(String::emptyString()) : Value::zero();
        setSlotValue(entity->columnSlots().indexOf(column->name()), value);
    }
    return this;
}

// Tells the database on every call, even when the state stays the same, as on a second edit of a
// modified row. assignColumn and markRelationshipChanged call this with the row's lock held, so
// objectStateDidChange runs under that lock.
void DBObject::setState(int32_t state)
{
    _state = static_cast<int8_t>(state);
    if (_database)
        _database->objectStateDidChange(this);
}

bool DBObject::isLinkObject() const { return _entity && _entity->externalID(); }

void DBObject::setRowid(int64_t rowid)
{
    std::lock_guard lock(_mutex);
    _rowid.store(rowid, std::memory_order_relaxed);
    // The cached "id" Value holds the old number; lockedValueForKey builds a new one on the next
    // read. Both happen under the lock, while rowid() itself reads the atomic without it.
    _idValue.reset();
}

void DBObject::setForeignIDComponent(size_t index, int64_t id, uint32_t count)
{
    // Ids past the second component are not stored, though the count still is, capped at 255 to
    // fit its byte: a count of 300 is kept as 255.
    if (index < 2)
        _foreignIDs[index] = id;
    _foreignIDCount = static_cast<uint8_t>(std::min<uint32_t>(count, UINT8_MAX));
}

void DBObject::setForeignID(const ForeignID& foreignID)
{
    _foreignIDs[0] = foreignID.ids[0];
    _foreignIDs[1] = foreignID.ids[1];
    _foreignIDCount = static_cast<uint8_t>(std::min<uint32_t>(foreignID.count, UINT8_MAX));
}

ForeignID DBObject::storedForeignID() const
{
    return ForeignID::fromParts(_foreignIDCount, _foreignIDs[0], _foreignIDs[1]);
}

bool DBObject::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* o = dynamic_cast<const DBObject*>(other);
    // Rows of different entities or databases may share an id, so both must match before ids are
    // compared. A row without an entity equals only itself.
    if (!o || o->_entity != _entity || o->_database != _database || !_entity)
        return false;
    if (isLinkObject())
        return _foreignIDCount != 0 && storedForeignID() == o->storedForeignID();
    // Row id 0 means no identity, so two unregistered rows are not equal just because both have 0.
    return rowid() != 0 && rowid() == o->rowid();
}

// Returns a new Set that the caller has to adopt; the capacity is at least 1 even for an entity
// without columns or relationships.
Set* DBObject::makeSet(uint64_t capacity) const { return new Set(std::max<uint64_t>(capacity, 1)); }

// Made on first need. References into the extras stay good until trimChanges frees them, so code
// must not keep one across that call.
DBObject::Extras& DBObject::extras()
{
    if (!_extras)
        _extras = std::make_unique<Extras>();
    return *_extras;
}

DBObject::Changes& DBObject::changes() { return extras().changes; }

bool DBObject::logChange(bool relationship, int slot)
{
    // Once a Set exists it takes all further changes, so the caller is told to add this one there
    // itself.
    if (_extras && (_extras->changes.columns || _extras->changes.relationships))
        return false;
    // The slot + 1 has to fit in the low seven bits: slot 126 becomes 0x7f, while slot 127 would
    // become 0x80 and read as the relationship bit.
    if (slot < 0 || slot >= 0x7f) {
        spillChangeLog();
        return false;
    }
    // Column slot 4 is logged as 0x05 and relationship slot 4 as 0x85. Adding 1 keeps slot 0 apart
    // from a free byte.
    auto entry = static_cast<uint8_t>((relationship ? kLoggedRelationship : 0) | (slot + 1));
    // Bytes fill from the front, so the first zero ends the log. A slot changed twice is found
    // again and takes no second byte.
    for (uint8_t& logged : _changeLog) {
        if (logged == entry)
            return true;
        if (logged == 0) {
            logged = entry;
            return true;
        }
    }
    // A fourth distinct change does not fit: the three logged ones move to the Sets, and false
    // makes the caller add the fourth there.
    spillChangeLog();
    return false;
}

// Const because the const getters call it: the record keeps its meaning and only changes its form.
// An empty log returns early, so asking an unchanged row for its changes allocates nothing.
void DBObject::spillChangeLog() const
{
    if (_changeLog[0] == 0)
        return;
    auto* self = const_cast<DBObject*>(this);
    Changes& record = self->changes();
    for (uint8_t& logged : _changeLog) {
        if (logged == 0)
            break;
        // Undoes the encoding of logChange: 0x85 loses its relationship bit to become 5, then
        // gives slot 4.
        int slot = (logged & ~kLoggedRelationship) - 1;
        if (logged & kLoggedRelationship) {
            if (!record.relationships)
                record.relationships = adopt(makeSet(_entity->relationships().count()));
            // The log knows a relationship by its column alone. markRelationshipChanged logs only
            // the one this lookup returns, so the right relationship comes back.
            record.relationships->addObject(_entity->relationshipForColumn(_entity->relationshipSlots().name(slot)));
        } else {
            if (!record.columns)
                record.columns = adopt(makeSet(_entity->columns().count()));
            record.columns->addObject(const_cast<String*>(_entity->columnSlots().name(slot)));
        }
        logged = 0;
    }
}

Set* DBObject::changedColumns() const
{
    // The Set is borrowed and belongs to the extras: finishChanges lets go of it, so a caller that
    // needs it longer must retain it.
    std::lock_guard lock(_mutex);
    spillChangeLog();
    return _extras ? _extras->changes.columns.get() : nullptr;
}

Set* DBObject::changedRelationships() const
{
    std::lock_guard lock(_mutex);
    spillChangeLog();
    return _extras ? _extras->changes.relationships.get() : nullptr;
}

// Needs existing extras, and any reference into them is dead afterwards, so callers make this
// their last step.
void DBObject::trimChanges()
{
    const Changes& record = _extras->changes;
    if (!record.columns && !record.relationships && !record.committedColumns && !record.committedRelationships &&
        _extras->references.empty())
        _extras.reset();
}

const String* DBObject::columnNameForKey(Object* key) const
{
    int slot = columnSlot(key);
    return slot == NameSlots::kNone ? nullptr : _entity->columnSlots().name(slot);
}

// Gives kNone for a key that is not a string, for a name that is no column and for a row without
// an entity, which is how such keys come to be ignored by setObject.
int DBObject::columnSlot(Object* key) const
{
    auto* name = _entity ? asString(key) : nullptr;
    return name ? _entity->columnSlots().indexOf(name) : NameSlots::kNone;
}

Object* DBObject::valueForColumn(const String* name) const
{
    int slot = _entity ? _entity->columnSlots().indexOf(name) : NameSlots::kNone;
    auto values = _slots.values();
    // The slot array may still be shorter than the entity's column list, since room is made on
    // first write; a slot beyond it reads as null.
    return slot >= 0 && static_cast<size_t>(slot) < values.size() ? values[slot].get() : nullptr;
}

void DBObject::setSlotValue(int slot, Object* value)
{
    if (slot < 0)
        return;
    // Storing null where no room exists yet changes nothing, so it returns without allocating. Any
    // other value makes room for all of the entity's slots at once, and at least for this one.
    if (static_cast<size_t>(slot) >= _slots.values().size()) {
        if (!value)
            return;
        _slots.reserve(std::max<size_t>(_entity->columnSlots().count(), slot + 1),
                       _entity->relationshipSlots().count());
    }
    _slots.values()[slot] = value;
}

// Columns the entity knows as relationships are found by slot, others by a linear search of the
// extras. Null means that nothing has been stored, which callers treat as id 0 and no object.
DBObject::Reference* DBObject::findReference(const String* column) const
{
    int slot = _entity ? _entity->relationshipSlots().indexOf(column) : NameSlots::kNone;
    if (slot >= 0)
        return static_cast<size_t>(slot) < _slots.references().size() ? &_slots.references()[slot] : nullptr;
    if (_extras)
        for (ExtraReference& extra : _extras->references)
            if (extra.column->isEqual(column))
                return &extra.reference;
    return nullptr;
}

DBObject::Reference& DBObject::makeReference(const String* column)
{
    if (Reference* found = findReference(column))
        return *found;
    int slot = _entity ? _entity->relationshipSlots().indexOf(column) : NameSlots::kNone;
    if (slot >= 0) {
        _slots.reserve(_entity->columnSlots().count(),
                       std::max<size_t>(_entity->relationshipSlots().count(), slot + 1));
        return _slots.references()[slot];
    }
    std::vector<ExtraReference>& references = extras().references;
    // Growing the vector may move its elements, so a reference obtained earlier for another extra
    // column must not be used after this.
    references.push_back({column, {}});
    return references.back().reference;
}

// The age is taken when an empty reference starts to hold an object. Replacing one object by
// another keeps the age, and so its place in heldReferences; clearing and setting again makes it
// the newest.
void DBObject::holdObject(Reference& reference, DBObject* object)
{
    if (object && !reference.object)
        reference.age = _slots.takeReferenceAge();
    reference.object = object;
}

DBObject* DBObject::heldObject(const Relationship* relationship) const
{
    std::lock_guard lock(_mutex);
    Reference* reference = relationship ? findReference(relationship->column()) : nullptr;
    return reference ? reference->object.get() : nullptr;
}

// Sorts by bucket, then by descending age. With 5 relationships, name hashes 23 and 8 both fall
// into bucket 3, and the reference filled later comes first. The results point into the slots and
// extras, so callers hold the lock for as long as they use them.
std::vector<DBObject::Held> DBObject::heldReferences() const
{
    struct Entry {
        Held held;
        uint64_t bucket;
    };
    std::vector<Entry> entries;
    uint64_t buckets = bucketsFor(_entity ? _entity->relationships().count() : 1);
    auto references = _slots.references();
    for (size_t slot = 0; slot < references.size(); ++slot)
        if (references[slot].object)
            entries.push_back({{_entity->relationshipSlots().name(slot), &references[slot]},
                               _entity->relationshipSlots().hash(slot) % buckets});
    if (_extras)
        for (ExtraReference& extra : _extras->references)
            if (extra.reference.object)
                entries.push_back({{extra.column.get(), &extra.reference}, extra.column->hash() % buckets});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.bucket != b.bucket ? a.bucket < b.bucket : a.held.reference->age > b.held.reference->age;
    });
    std::vector<Held> held;
    held.reserve(entries.size());
    for (const Entry& entry : entries)
        held.push_back(entry.held);
    return held;
}

bool DBObject::hasValue(Object* key) const
{
    // "id" counts as present whatever the row id is; a column counts only when its value is not
    // null.
    if (idKey()->isEqual(key))
        return true;
    return columnNameForKey(key) && objectForKey(key);
}

Object* DBObject::lockedValueForKey(Object* key) const
{
    auto* name = asString(key);
    if (!name)
        return nullptr;
    // Checked before the columns, so "id" gives the row id whatever the slots hold. The Value is
    // cached to be handed out borrowed, and setRowid drops it.
    if (idKey()->isEqual(name)) {
        if (!_idValue)
            _idValue = adopt(new Value(rowid()));
        return _idValue.get();
    }
    return valueForColumn(name);
}

Object* DBObject::objectForKey(Object* key) const
{
    std::lock_guard lock(_mutex);
    return lockedValueForKey(key);
}

Object* DBObject::objectInColumnSlot(int slot) const
{
    if (slot < 0)
        return nullptr;
    std::lock_guard lock(_mutex);
    auto values = _slots.values();
    return static_cast<size_t>(slot) < values.size() ? values[slot].get() : nullptr;
}

ObjPtr<Object> DBObject::retainedObjectForKey(Object* key) const
{
    // The returned pointer takes its reference before the guard is released, so another thread
    // cannot free the value in between.
    std::lock_guard lock(_mutex);
    return lockedValueForKey(key);
}

template <typename T, typename Read>
T DBObject::readValue(Object* key, T absent, Read read) const
{
    // `read` runs inside the lock, so a value replaced by another thread is not freed while it is
    // being converted.
    std::lock_guard lock(_mutex);
    const Value* v = asValue(lockedValueForKey(key));
    return v ? read(v) : absent;
}

void DBObject::setObject(Object* key, Object* value)
{
    // Finds the slot before anything else, so "id" or an unknown name ends here unless the entity
    // has such a column.
    int slot = columnSlot(key);
    if (slot == NameSlots::kNone)
        return;
    // Every text a row takes comes through here: local edits, imports and
    // merges meet one bound.
    ObjPtr<String> fitted;
    if (const String* text = asString(value))
        if (Column* column = _entity->columnNamed(_entity->columnSlots().name(slot)))
            fitted = adopt(column->fittedText(text));
    std::lock_guard lock(_mutex);
    // The fitted text is what gets compared and stored, so a text that is cut down to the value
    // already held causes no change.
    assignColumn(slot, fitted ? fitted.get() : value);
}

void DBObject::assignColumn(int slot, Object* value)
{
    // Compares before storing: null over null, or an equal value over the old one, leaves the
    // state and the record alone.
    Object* old = static_cast<size_t>(slot) < _slots.values().size() ? _slots.values()[slot].get() : nullptr;
    if (!value) {
        if (!old)
            return;
    } else if (old && old->isEqual(value)) {
        return;
    }
    setSlotValue(slot, value);
    // A new row or one being deleted takes the value without a record, as its INSERT or DELETE
    // does not depend on one.
    if (_state == Clean || _state == Modified) {
        setState(Modified);
        if (logChange(false, slot))
            return;
        ObjPtr<Set>& changed = changes().columns;
        if (!changed)
            changed = adopt(makeSet(_entity->columns().count()));
        changed->addObject(const_cast<String*>(_entity->columnSlots().name(slot)));
    }
}

bool DBObject::storeValue(int slot, Object* value)
{
    std::lock_guard lock(_mutex);
    Object* old = static_cast<size_t>(slot) < _slots.values().size() ? _slots.values()[slot].get() : nullptr;
    // False for an equal value, and for null where nothing was held.
    if (value ? old && old->isEqual(value) : !old)
        return false;
    setSlotValue(slot, value);
    return true;
}

// With no committed Set yet the shared one is retained, not copied, so many rows can use a single
// Set for the same column. A copy is made only when a further column has to be added.
void DBObject::addCommittedColumn(const String* column, Set* shared)
{
    std::lock_guard lock(_mutex);
    ObjPtr<Set>& committed = changes().committedColumns;
    if (!committed) {
        committed = shared;
    } else if (committed.get() != shared && !committed->containsObject(const_cast<String*>(column))) {
        // Never changed in place: another object may share it.
        committed = adopt(committed->copy());
        committed->addObject(const_cast<String*>(column));
    }
}

String* DBObject::stringForKey(Object* key) const { return asString(objectForKey(key)); }

bool DBObject::boolForKey(Object* key) const
{
    return readValue(key, false, [](const Value* v) { return v->boolValue(); });
}

void DBObject::setBool(Object* key, bool value) { setObject(key, value ? Value::yes() : Value::no()); }

int32_t DBObject::intForKey(Object* key) const
{
    return readValue(key, int32_t(0), [](const Value* v) { return v->intValue(); });
}

void DBObject::setInt(Object* key, int32_t value) { setObject(key, intValue(value).get()); }

int64_t DBObject::longLongForKey(Object* key) const
{
    return readValue(key, int64_t(0), [](const Value* v) { return v->longLongValue(); });
}

// The temporary pointer keeps the new Value alive until setObject returns; by then the slot holds
// its own reference.
void DBObject::setLongLong(Object* key, int64_t value) { setObject(key, adopt(new Value(value)).get()); }

std::pair<bool, double> DBObject::doubleForKey(Object* key) const
{
    // The first member tells an absent value, {false, 0.0}, from a stored number.
    return readValue(key, std::pair<bool, double>{false, 0.0}, [](const Value* v) { return v->doubleValue(); });
}

void DBObject::setDouble(Object* key, double value) { setObject(key, adopt(new Value(value)).get()); }

void DBObject::readIdentity(const QueryResult* result)
{
    if (ExternalID* externalID = _entity ? _entity->externalID() : nullptr) {
        ForeignID identity;
        // A link row's identity has two parts; a component whose column the result lacks gets id
        // 0.
        identity.count = 2;
        for (size_t i = 0; i < 2 && i < externalID->count(); ++i) {
            Relationship* component = externalID->components()[i];
            int index = component ? result->modelColumnIndex(component->column()) : -1;
            identity.ids[i] = index >= 0 ? result->longLongColumn(index) : 0;
        }
        setForeignID(identity);
        return;
    }
    setRowid(result->longLongColumn(0));
}

// Works in two locked steps with the load between them. The first returns a held object or copies
// the id; the second stores what was loaded.
DBObject* DBObject::relatedObject(const Relationship* relationship)
{
    if (!relationship || !relationship->column())
        return nullptr;
    String* column = relationship->column();
    int64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        Reference* reference = findReference(column);
        if (reference && reference->object)
            return reference->object.get();
        id = reference ? reference->id : 0;
    }
    // Without a database (unregistered) only held objects can be given.
    if (id == 0 || !_database)
        return nullptr;
    // Loaded without the lock: the lock is shared with other rows.
    DBObject* found = _database->objectWithID(id, relationship->target());
    if (!found)
        return nullptr;
    std::lock_guard lock(_mutex);
    Reference& reference = makeReference(column);
    // Another thread may have set an object during the load; that one is kept and returned, and
    // the loaded one is not stored.
    if (!reference.object)
        holdObject(reference, found);
    return reference.object.get();
}

void DBObject::setRelatedObject(DBObject* other, const Relationship* relationship)
{
    if (!relationship || !relationship->column())
        return;
    // Fetched before the lock is taken, because it may load the object through the database.
    DBObject* current = relatedObject(relationship);
    std::lock_guard lock(_mutex);
    if (other == current)
        return;
    String* column = relationship->column();
    if (other) {
        Reference& reference = makeReference(column);
        holdObject(reference, other);
        // A new object's id is still negative here; refreshForeignKeyIDs replaces it once the
        // commit has given the row its final one.
        reference.id = other->rowid();
    } else if (Reference* reference = findReference(column)) {
        holdObject(*reference, nullptr);
        reference->id = 0;
    }
    markRelationshipChanged(relationship);
}

void DBObject::markRelationshipChanged(const Relationship* relationship)
{
    std::lock_guard lock(_mutex);
    // Only a clean row changes state, but the relationship is recorded below in any state, unlike
    // a column in assignColumn.
    if (_state == Clean)
        setState(Modified);
    // A relationship the log can name by its column: the first on that column.
    const String* column = relationship ? relationship->column() : nullptr;
    // When two relationships share a column, the log could not tell them apart. The second one
    // therefore goes into the Set as itself.
    if (_entity && column && _entity->relationshipForColumn(column) == relationship &&
        logChange(true, _entity->relationshipSlots().indexOf(column)))
        return;
    ObjPtr<Set>& changed = changes().relationships;
    if (!changed)
        changed = adopt(makeSet(_entity ? _entity->relationships().count() : 1));
    changed->addObject(const_cast<Relationship*>(relationship));
}

int64_t DBObject::foreignKeyID(const Relationship* relationship) const
{
    if (!relationship)
        return 0;
    std::lock_guard lock(_mutex);
    Reference* reference = findReference(relationship->column());
    return reference ? reference->id : 0;
}

void DBObject::setForeignKeyID(int64_t id, const Relationship* relationship)
{
    if (!relationship || !relationship->column())
        return;
    std::lock_guard lock(_mutex);
    makeReference(relationship->column()).id = id;
}

void DBObject::refreshForeignKeyIDs()
{
    std::lock_guard lock(_mutex);
    // Ids of held objects are taken anew. An id without a held object is
    // kept when it names a stored row (read with the row, not loaded yet):
    // only a temporary one can be stale.
    auto refresh = [](Reference& reference) {
        // A held object with row id 17 gives 17; without an object a stored 42 stays 42, and a
        // leftover temporary -3 becomes 0.
        reference.id = reference.object ? reference.object->rowid() : std::max<int64_t>(reference.id, 0);
    };
    for (Reference& reference : _slots.references())
        refresh(reference);
    if (_extras)
        for (ExtraReference& extra : _extras->references)
            refresh(extra.reference);
}

void DBObject::dropRelatedObjects()
{
    std::lock_guard lock(_mutex);
    for (Reference& reference : _slots.references())
        reference.object.reset();
    if (_extras)
        for (ExtraReference& extra : _extras->references)
            extra.reference.object.reset();
}

void DBObject::finishChanges(bool keepAsCommitted)
{
    std::lock_guard lock(_mutex);
    // Moves logged changes into the Sets first, as the copies below are taken from the Sets alone.
    // When nothing is kept, the log is simply cleared.
    if (keepAsCommitted)
        spillChangeLog();
    else
        std::fill(std::begin(_changeLog), std::end(_changeLog), 0);
    if (!_extras)
        return;
    Changes& record = _extras->changes;
    // Replaces both earlier committed Sets, with null where nothing changed this time. Without
    // keepAsCommitted they stay until dropCommittedChanges.
    if (keepAsCommitted) {
        record.committedColumns = record.columns ? adopt(record.columns->copy()) : nullptr;
        record.committedRelationships = record.relationships ? adopt(record.relationships->copy()) : nullptr;
    }
    record.columns.reset();
    record.relationships.reset();
    trimChanges();
}

void DBObject::dropCommittedChanges()
{
    std::lock_guard lock(_mutex);
    if (!_extras)
        return;
    _extras->changes.committedColumns.reset();
    _extras->changes.committedRelationships.reset();
    trimChanges();
}

bool DBObject::hasChanges() const
{
    std::lock_guard lock(_mutex);
    // The log fills from the front, so its first byte alone tells whether it holds anything, and
    // the common case needs no Set.
    if (_changeLog[0] != 0)
        return true;
    Set* columns = changedColumns();
    Set* relationships = changedRelationships();
    return (columns && !columns->isEmpty()) || (relationships && !relationships->isEmpty());
}

void DBObject::readRow(const QueryResult* result, bool trackRelationshipChanges)
{
    if (!_entity || !result)
        return;
    // The held objects before reading, to tell which relationships changed.
    std::vector<std::pair<ObjPtr<const String>, ObjPtr<DBObject>>> before;
    // The retained pointers keep the old objects alive until the comparison at the end, so a new
    // object cannot appear at an old address and pass for unchanged.
    if (trackRelationshipChanges) {
        std::lock_guard lock(_mutex);
        for (const Held& held : heldReferences())
            before.emplace_back(held.column, held.reference->object);
    }
    // The values are read under the connection's lock, then stored under the
    // row's: never both at once, as everywhere else.
    const QueryResult::EntityColumns& read = result->entityColumns(_entity);
    RowValues values(read.columns.size(), read.relationships.size());
    {
        // Column values belong to the statement's current row, so they are turned into objects of
        // our own while the connection is locked.
        QueryResult::RowLock connection(result);
        for (size_t i = 0; i < read.columns.size(); ++i) {
            auto [column, index] = read.columns[i];
            RowValues::ColumnValue& value = values.columns()[i];
            if (index >= 0)
                value.value = keptValue(result->columnValue(index), column->type(), value.kept);
        }
        for (size_t i = 0; i < read.relationships.size(); ++i) {
            int index = read.relationships[i].second;
            if (index < 0)
                continue;
            // Usually read already, as the row's identity; an id other than 0
            // is never NULL.
            if (int64_t id = result->longLongColumn(index)) {
                values.ids()[i] = id;
                continue;
            }
            // longLongColumn gives 0 both for NULL and for a stored 0. The type check separates
            // them, so a real 0 is kept as an id and NULL leaves none.
            sqlite3_value* stored = result->columnValue(index);
            if (stored && sqlite3_value_type(stored) != SQLITE_NULL)
                values.ids()[i] = sqlite3_value_int64(stored);
        }
    }
    {
        std::lock_guard lock(_mutex);
        for (size_t i = 0; i < read.columns.size(); ++i) {
            const RowValues::ColumnValue& value = values.columns()[i];
            int slot = value.kept ? read.columnSlots[i] : NameSlots::kNone;
            // Goes through the recording path: a value that differs from the held one makes a
            // clean row modified until the caller ends the change.
            if (slot != NameSlots::kNone)
                assignColumn(slot, value.value.get());
        }
    }
    for (size_t i = 0; i < read.relationships.size(); ++i) {
        Relationship* relationship = read.relationships[i].first;
        // A held object is looked for first because setRelatedObject would otherwise load the row
        // of a bare id merely to clear it.
        if (!values.ids()[i]) {
            // Clears a held object (recorded) and any id alone, without loading.
            if (heldObject(relationship))
                setRelatedObject(nullptr, relationship);
            std::lock_guard lock(_mutex);
            if (Reference* reference = findReference(relationship->column()))
                reference->id = 0;
        } else {
            // A held object stands for the row's reference only while it has
            // that row id: one set by a change that a revert discards, or that
            // a statement elsewhere overwrote, gives way to the row's (recorded).
            int64_t id = *values.ids()[i];
            {
                std::lock_guard lock(_mutex);
                Reference* reference = findReference(relationship->column());
                if (!reference || !reference->object || reference->object->rowid() == id) {
                    (reference ? *reference : makeReference(relationship->column())).id = id;
                    continue;
                }
            }
            // Clearing sets the id to 0, so the new id has to be stored after it. With object 5
            // held and 9 in the row, object 5 is let go and the next relatedObject loads 9.
            setRelatedObject(nullptr, relationship);
            setForeignKeyID(id, relationship);
        }
    }
    if (!trackRelationshipChanges)
        return;
    std::lock_guard lock(_mutex);
    auto noteChange = [&](const String* column) {
        Relationship* relationship = _entity->relationshipForColumn(column);
        if (!relationship)
            return;
        // Added directly to the last commit's record. A later finishChanges(true) would replace
        // this Set, while finishChanges(false) leaves it in place.
        ObjPtr<Set>& committed = changes().committedRelationships;
        if (!committed)
            committed = adopt(makeSet(_entity->relationships().count()));
        committed->addObject(relationship);
    };
    // Finds references whose object was dropped or replaced; the second pass finds held objects
    // that had no match before. A relationship met in both enters the Set once.
    for (auto& [column, object] : before) {
        Reference* reference = findReference(column.get());
        DBObject* now = reference ? reference->object.get() : nullptr;
        if (now != object.get())
            noteChange(column.get());
    }
    for (const Held& held : heldReferences()) {
        bool found = std::any_of(before.begin(), before.end(), [&](auto& b) {
            return b.first->isEqual(held.column) && b.second.get() == held.reference->object.get();
        });
        if (!found)
            noteChange(held.column);
    }
}

// Does for any storage what readRow does for a row's columns, without identity, foreign keys or
// change tracking of its own.
void readColumnValues(IUniversalDataStorage* storage, const QueryResult* result, const Set* columns)
{
    if (!storage || !result || !columns)
        return;
    for (Object* o : *columns) {
        auto* column = static_cast<Column*>(o);
        String* name = column->name();
        // A column the result lacks has a negative index; `kept` then stays true and the storage
        // is given null. When keptValue clears `kept`, the storage's old value is left alone.
        int index = result->modelColumnIndex(name);
        bool kept = true;
        ObjPtr<Object> value;
        if (index >= 0) {
            QueryResult::RowLock connection(result);
            value = keptValue(result->columnValue(index), column->type(), kept);
        }
        // Stored after the connection's lock is released, since the storage may be a row that
        // takes its own lock in setObject.
        if (kept)
            storage->setObject(name, value.get());
    }
}

} // namespace ZDatabase
