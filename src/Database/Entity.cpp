/*
 * Holds an entity's columns and relationships in sets, with name lookups and slot numbers filled
 * as members are added, and builds the CREATE TABLE statement from them. The add methods update
 * set and lookups together, so members must come in through them to be found. createTableSQL()
 * checks names before it sorts by them, then joins the key, columns, relationships and constraints
 * in that order.
 */
#include "Database/Entity.h"

#include "Database/ModelKeys.h"
#include "Database/SQLIdentifier.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(Entity)

namespace {
// Strictly less, as a sort needs. The name of a is dereferenced, so members must have names before
// they are sorted.
bool byName(Object* a, Object* b, String* (*nameOf)(Object*))
{
    return nameOf(a)->compare(nameOf(b)) < 0;
}
String* columnName(Object* o) { return static_cast<Column*>(o)->name(); }
String* relationshipName(Object* o) { return static_cast<Relationship*>(o)->name(); }

// Appends every String of a new Array, then releases it.
void appendParts(Array* parts, Array* added)
{
    if (!added)
        return;
    for (Object* part : *added)
        parts->addObject(part);
    added->release();
}
} // namespace

Entity::Entity()
    : _columns(adopt(new Set(100))), _columnsByName(adopt(new Dictionary(100))), _relationships(adopt(new Set(25))),
      _indexes(adopt(new Dictionary(25)))
{
}

Entity* Entity::init(String* name, String* tableName, const String* className)
{
    _name = name;
    _tableName = tableName;
    _entityClass = className ? classNamed(className->utf8String()) : nullptr;
    return this;
}

void Entity::addColumn(Column* column)
{
    _columns->addObject(column);
    _columnsByName->setObjectForKey(column->name(), column);
    _columnSlots.add(column->name());
}

void Entity::addRelationship(Relationship* relationship)
{
    _relationships->addObject(relationship);
    // Row slots are numbered by foreign key column, while the lookup below numbers by relationship
    // name; the two numberings need not agree.
    _relationshipSlots.add(relationship->column());
    int slot = _relationshipNames.add(relationship->name());
    if (slot != NameSlots::kNone) {
        // A new name grows the vector to the new count; a repeated one gets its earlier slot.
        // Names a, b, a leave two places, the first holding the last relationship added.
        _relationshipsByName.resize(_relationshipNames.count());
        _relationshipsByName[static_cast<size_t>(slot)] = relationship;
    }
}

void Entity::addIndex(String* name, String* column) { _indexes->setObjectForKey(name, column); }

Column* Entity::columnNamed(const String* name) const
{
    return name ? static_cast<Column*>(_columnsByName->objectForKey(const_cast<String*>(name))) : nullptr;
}

Relationship* Entity::relationshipNamed(const String* name) const
{
    int slot = _relationshipNames.indexOf(name);
    return slot == NameSlots::kNone ? nullptr : _relationshipsByName[static_cast<size_t>(slot)].get();
}

Relationship* Entity::relationshipForColumn(const String* column) const
{
    for (Object* o : *_relationships) {
        auto* relationship = static_cast<Relationship*>(o);
        // A relationship may lack a column, so that is tested before comparing. This walks the
        // set, unlike the slot lookup by name.
        if (relationship->column() && relationship->column()->isEqual(column))
            return relationship;
    }
    return nullptr;
}

Array* Entity::sortedColumns() const
{
    auto* sorted = new Array(std::max<uint64_t>(_columns->count(), 1));
    for (Object* column : *_columns)
        sorted->addObject(column);
    // A set gives no order by name, so sorting makes the result independent of how the columns
    // were added. The caller owns the new Array and has to adopt or release it.
    sorted->sort([](Object* a, Object* b) { return byName(a, b, columnName); });
    return sorted;
}

String* Entity::createTableSQL() const
{
    if (!isSQLIdentifier(_tableName.get()))
        return nullptr;
    // Members are sorted by name below: every one needs a name.
    for (Object* column : *_columns)
        if (!columnName(column))
            return nullptr;
    for (Object* relationship : *_relationships)
        if (!relationshipName(relationship))
            return nullptr;
    auto parts = adopt(new Array());
    // Takes over a newly made String: the array keeps it and the maker's reference is dropped.
    // False means the part could not be made, and the column and relationship loops then give up
    // the whole statement.
    auto addPart = [&](String* part) {
        if (!part)
            return false;
        parts->addObject(part);
        part->release();
        return true;
    };
    // Without an external identity the key column is written here, as it does not come from the
    // column set.
    if (!_externalID)
        addPart(new String("`%@` INTEGER PRIMARY KEY NOT NULL", Keys::id()));
    appendParts(parts.get(), additionalColumnDefinitions());
    auto columns = adopt(sortedColumns());
    for (Object* column : *columns)
        if (!addPart(static_cast<Column*>(column)->definition()))
            return nullptr;
    auto relationships = adopt(new Array(std::max<uint64_t>(_relationships->count(), 1)));
    for (Object* relationship : *_relationships)
        relationships->addObject(relationship);
    relationships->sort([](Object* a, Object* b) { return byName(a, b, relationshipName); });
    for (Object* relationship : *relationships)
        if (!addPart(static_cast<Relationship*>(relationship)->columnDefinition()))
            return nullptr;
    if (_externalID) {
        auto keys = adopt(new Array());
        for (Relationship* component : _externalID->components()) {
            // A missing component or an unusable column name fails the statement rather than
            // leaving the identity with fewer columns.
            if (!component || !isSQLIdentifier(component->column()))
                return nullptr;
            keys->addObject(component->column());
        }
        auto joined = adopt(keys->componentsJoinedByString(String::listSeparator()));
        // Table constraints follow the column definitions in SQL, so this comes after the loops.
        // With components on columns a and b, either value may repeat alone, but the same non-null
        // pair may not.
        addPart(new String("UNIQUE(%@)", joined.get()));
    }
    appendParts(parts.get(), additionalConstraints());
    auto body = adopt(parts->componentsJoinedByString(String::listSeparator()));
    return new String("CREATE TABLE %@ (%@);", _tableName.get(), body.get());
}

void Entity::dropRelationshipTargets()
{
    for (Object* relationship : *_relationships)
        static_cast<Relationship*>(relationship)->dropTarget();
}

// Equal entities have equal names, so the name alone keeps hash and isEqual() consistent. Entities
// that share a name but differ in columns share a hash too, and isEqual() tells them apart.
uint64_t Entity::hash() const { return _name ? _name->hash() : 0; }

bool Entity::isEqual(const Object* other) const
{
    auto* e = dynamic_cast<const Entity*>(other);
    if (!e)
        return false;
    if (e == this)
        return true;
    // Two missing names count as equal, so entities not yet given a name can still be compared.
    auto same = [](const String* a, const String* b) { return a ? a->isEqual(b) : !b; };
    return same(_name.get(), e->_name.get()) && same(_tableName.get(), e->_tableName.get()) &&
           _columns->isEqualToSet(e->_columns.get()) && _relationships->isEqualToSet(e->_relationships.get());
}

} // namespace ZDatabase
