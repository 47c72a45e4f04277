#pragma once
// A relationship of a synced entity: the foreign key, and optionally a
// second column holding the related row's UUID, which names the row on
// every device.

#include "Database/Relationship.h"

namespace ZCRDT {

class CRDTRelationship : public ZDatabase::Relationship {
    ZF_CLASS(CRDTRelationship)
public:
    CRDTRelationship() = default;
    CRDTRelationship* init(ZFoundation::String* name, ZFoundation::String* column, ZFoundation::String* uuidColumn,
                           ZDatabase::Entity* target, bool notNull, int32_t action);
    // The base attributes, then "uuid_column" (none when absent). Null as
    // the base answers, or when the UUID column is not a plain identifier.
    CRDTRelationship* initFromElement(const ZFoundation::XMLElement* element, const ZDatabase::Model* model);

    // Null when the relationship keeps no UUID.
    ZFoundation::String* uuidColumn() const { return _uuidColumn.get(); }

    // The base definition, then ", uuid BLOB(16)" (NOT NULL when the
    // relationship is) when there is a UUID column.
    ZFoundation::String* columnDefinition() const override;

private:
    ZFoundation::ObjPtr<ZFoundation::String> _uuidColumn;
};

} // namespace ZCRDT
