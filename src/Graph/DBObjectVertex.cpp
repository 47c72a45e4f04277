/*
 * Ties a vertex to its database object: copies carry the same object pointer, and all vertices
 * share one set of index keys.
 */
#include "Graph/DBObjectVertex.h"

#include "Foundation/String.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(DBObjectVertex, Vertex)

Vertex* DBObjectVertex::copy(bool withValues) const
{
    Vertex* copy = Vertex::copy(withValues);
    // The cast also covers a null copy.
    if (auto* same = dynamic_cast<DBObjectVertex*>(copy))
        same->_object = _object;
    return copy;
}

const ZFoundation::Set* DBObjectVertex::indexKeys() const
{
    static ZFoundation::ConstString key("db_object");
    static auto* keys = new ZFoundation::Set(&key);
    return keys;
}

} // namespace ZDatabase
