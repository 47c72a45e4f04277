/*
 * Settles equality by identity first, then by type and ends; null or a plain edge is unequal.
 */
#include "Graph/ImaginaryEdge.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(ImaginaryEdge, Edge)

bool ImaginaryEdge::isEqual(const ZFoundation::Object* other) const
{
    if (other == this)
        return true;
    auto* e = dynamic_cast<const ImaginaryEdge*>(other);
    return e && endsEqual(e);
}

} // namespace ZDatabase
