#include "Graph/EdgeDBData.h"

#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_CLASS(EdgeDBData, DBObject)

VertexDBData* EdgeDBData::sourceRow() const
{
    static ConstString name("source");
    return endRow(&name);
}

VertexDBData* EdgeDBData::targetRow() const
{
    static ConstString name("target");
    return endRow(&name);
}

VertexDBData* EdgeDBData::endRow(const String* relationshipName) const
{
    Relationship* relationship = entity() ? entity()->relationshipNamed(relationshipName) : nullptr;
    // Following the relationship may load the row and keep it: not a change of this row.
    DBObject* row = relationship ? const_cast<EdgeDBData*>(this)->relatedObject(relationship) : nullptr;
    return exactOrDynamicCast<VertexDBData>(row);
}

} // namespace ZDatabase
