/*
 * Adds an optional UUID column beside the foreign key of a relationship. Without that column, the
 * definition is the base class's unchanged.
 */
#include "Database/CRDT/CRDTRelationship.h"

#include "Database/CRDT/CRDTKeys.h"
#include "Database/Entity.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/XMLNode.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Relationship;

ZF_DEFINE_CLASS(CRDTRelationship, Relationship)

CRDTRelationship* CRDTRelationship::init(String* name, String* column, String* uuidColumn, ZDatabase::Entity* target,
                                         bool notNull, int32_t action)
{
    Relationship::init(name, column, target, OnDelete, action, notNull);
    _uuidColumn = uuidColumn;
    return this;
}

CRDTRelationship* CRDTRelationship::initFromElement(const XMLElement* element, const ZDatabase::Model* model)
{
    if (!Relationship::initFromElement(element, model))
        return nullptr;
    // A missing attribute leaves this null, which is valid; only a name that is present must be an
    // identifier.
    _uuidColumn = element->attribute(Keys::kUUIDColumn);
    if (_uuidColumn && !ZDatabase::isSQLIdentifier(_uuidColumn.get()))
        return nullptr;
    return this;
}

String* CRDTRelationship::columnDefinition() const
{
    String* base = Relationship::columnDefinition();
    if (!base || !_uuidColumn)
        return base;
    // Checked again because `init` stores its column name unchecked, and the name goes into the
    // SQL text as it is.
    if (!ZDatabase::isSQLIdentifier(_uuidColumn.get())) {
        base->release();
        return nullptr;
    }
    // The new string has copied the text of `base`, which this method owns and must release on
    // every path that does not return it.
    auto* sql = new String("%@, %@ BLOB(16)", base, _uuidColumn.get());
    base->release();
    if (notNull())
        sql->appendCString(" NOT NULL");
    return sql;
}

} // namespace ZCRDT
