/*
 * Destroys cluster edges through the flat deletion helper and unwraps nested ones in a loop.
 */
#include "Layout/ClusterEdge.h"

#include "Layout/FlatDeletion.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(ClusterEdge, Edge)

void ClusterEdge::free() { deleteFlat(this, &destroyAs<ClusterEdge>); }

Edge* ClusterEdge::underlyingEdge()
{
    Edge* edge = this;
    // A null replaced edge also ends the loop and is returned.
    while (auto* clusterEdge = dynamic_cast<ClusterEdge*>(edge))
        edge = clusterEdge->replacedEdge();
    return edge;
}

} // namespace ZDatabase
