#include "Layout/ClusterEdge.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(ClusterEdge, Edge)

Edge* ClusterEdge::underlyingEdge()
{
    Edge* edge = this;
    while (auto* clusterEdge = dynamic_cast<ClusterEdge*>(edge))
        edge = clusterEdge->replacedEdge();
    return edge;
}

} // namespace ZDatabase
