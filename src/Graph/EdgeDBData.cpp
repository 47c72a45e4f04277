#include "Graph/EdgeDBData.h"

#include "Database/Entity.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_CLASS(EdgeDBData, DBObject)

VertexDBData* EdgeDBData::sourceRow() const { return endRow("source"); }

VertexDBData* EdgeDBData::targetRow() const { return endRow("target"); }

VertexDBData* EdgeDBData::endRow(const char* relationshipName) const
{
    Relationship* relationship =
        entity() ? entity()->relationshipNamed(adopt(String::fromUTF8(relationshipName)).get()) : nullptr;
    // Following the relationship may load the row and keep it: not a change of this row.
    DBObject* row = relationship ? const_cast<EdgeDBData*>(this)->relatedObject(relationship) : nullptr;
    return dynamic_cast<VertexDBData*>(row);
}

} // namespace ZDatabase
