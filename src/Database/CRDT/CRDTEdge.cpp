/*
 * Names the two ends of an edge and decides which of its columns count as edits. Until setEnds has
 * run, both ends take the fixed names, and the identity keys follow them. The tracked columns and
 * the trigger depend on the entity's columns, relationships and external ID instead.
 */
#include "Database/CRDT/CRDTEdge.h"

#include "Database/CRDT/CRDTKeys.h"
#include "Foundation/Array.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Relationship;

ZF_DEFINE_CLASS(CRDTEdge, CRDT)

void CRDTEdge::setEnds(CRDT* source, CRDT* target)
{
    _sourceEntity = source;
    _targetEntity = target;
}

String* CRDTEdge::sourceEndName() const
{
    if (_sourceEntity && _sourceEntity != _targetEntity)
        return _sourceEntity->name();
    return Keys::source();
}

String* CRDTEdge::targetEndName() const
{
    if (_targetEntity && _sourceEntity != _targetEntity)
        return _targetEntity->name();
    return Keys::target();
}

std::vector<String*> CRDTEdge::identityKeys() const { return {sourceEndName(), targetEndName()}; }

String* CRDTEdge::timestampTrackedColumns() const
{
    auto names = adopt(new Array());
    for (Object* column : columns())
        if (String* name = static_cast<ZDatabase::Column*>(column)->name(); !isLocalColumn(name))
            names->addObject(name);
    ZDatabase::ExternalID* identity = externalID();
    for (Object* o : relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        bool isEnd = false;
        // Without an external ID no relationship counts as an end, so each one is listed.
        if (identity)
            for (Relationship* component : identity->components())
                isEnd = isEnd || component == relationship;
        if (!isEnd)
            names->addObject(relationship->column());
    }
    return names->componentsJoinedByString(String::listSeparator());
}

String* CRDTEdge::updateTimestampTriggerSQL() const
{
    // The ends account for two of the relationships, so it takes a third, or a column, to give an
    // edit something to stamp.
    if (columns().count() == 0 && relationships().count() < 3)
        return nullptr;
    return CRDT::updateTimestampTriggerSQL();
}

} // namespace ZCRDT
