#pragma once
// An entity of the schema: its table, the class of its row objects, its
// columns, relationships and indexes, and, for link tables, the identity
// made of relationships that stands in place of the `id` column.

#include "Database/Column.h"
#include "Database/ExternalID.h"
#include "Database/NameSlots.h"
#include "Database/Relationship.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Set.h"

#include <vector>

namespace ZDatabase {

class Entity : public ZFoundation::Object {
    ZF_CLASS(Entity)
public:
    Entity();
    // The class object is looked up by name in the class registry (null
    // when no class has that name).
    Entity* init(ZFoundation::String* name, ZFoundation::String* tableName, const ZFoundation::String* className);

    void addColumn(Column* column);
    void addRelationship(Relationship* relationship);
    void addIndex(ZFoundation::String* name, ZFoundation::String* column);
    void setExternalID(ExternalID* externalID) { _externalID = externalID; }

    ZFoundation::String* name() const { return _name.get(); }
    ZFoundation::String* tableName() const { return _tableName.get(); }
    const ZFoundation::FoundationClass* entityClass() const { return _entityClass; }
    const ZFoundation::Set& columns() const { return *_columns; }
    const ZFoundation::Set& relationships() const { return *_relationships; }
    // Index name to column text.
    const ZFoundation::Dictionary& indexes() const { return *_indexes; }
    ExternalID* externalID() const { return _externalID.get(); }

    Column* columnNamed(const ZFoundation::String* name) const;
    Relationship* relationshipNamed(const ZFoundation::String* name) const;
    // The first relationship, in the set's order, on that column.
    Relationship* relationshipForColumn(const ZFoundation::String* column) const;
    // Each column name and each relationship's column numbered once, in the
    // order added: the value slots of row objects (NameSlots::kNone when unknown).
    const NameSlots& columnSlots() const { return _columnSlots; }
    const NameSlots& relationshipSlots() const { return _relationshipSlots; }
    // A new Array of the columns by name, in code-unit order.
    ZFoundation::Array* sortedColumns() const;

    // A new String: the CREATE TABLE statement; null when a name in it is
    // not a plain identifier or a relationship has no target.
    virtual ZFoundation::String* createTableSQL() const;
    // New Arrays of Strings added to the statement by subclasses, or null.
    virtual ZFoundation::Array* additionalColumnDefinitions() const { return nullptr; }
    virtual ZFoundation::Array* additionalConstraints() const { return nullptr; }

    uint64_t hash() const override;
    // Name, table name, columns and relationships; not the class, the
    // indexes or the identity.
    bool isEqual(const ZFoundation::Object* other) const override;

private:
    friend class Model;
    void dropRelationshipTargets();

    ZFoundation::ObjPtr<ZFoundation::String> _name;
    ZFoundation::ObjPtr<ZFoundation::String> _tableName;
    const ZFoundation::FoundationClass* _entityClass = nullptr;
    ZFoundation::ObjPtr<ZFoundation::Set> _columns;
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _columnsByName;
    ZFoundation::ObjPtr<ZFoundation::Set> _relationships;
    // Relationships by name, a later one of a name in its place: a few names,
    // looked up for every row of a link table. Held here too: the set keeps
    // the first of two equal relationships.
    NameSlots _relationshipNames;
    std::vector<ZFoundation::ObjPtr<Relationship>> _relationshipsByName;
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _indexes;
    ZFoundation::ObjPtr<ExternalID> _externalID;
    NameSlots _columnSlots;
    NameSlots _relationshipSlots;
};

} // namespace ZDatabase
