/*
 * Fills the cluster types and names, for each side, a member and the side to ask of it if it is
 * itself a cluster. The initialisers pass the members to the base tables and separately keep what
 * those tables do not record: the chain's order, the two ends or the root. The side lookups read
 * only these separate fields.
 */
#include "Layout/ClusterTypes.h"

#include "Graph/Edge.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(ClusterType0, Cluster)
ZF_DEFINE_CLASS(ClusterType1, Cluster)
ZF_DEFINE_CLASS(ClusterType2, Cluster)
ZF_DEFINE_CLASS(ClusterType3, Cluster)
ZF_DEFINE_CLASS(ClusterType4, Cluster)

void ClusterType1::setChain(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges)
{
    _orderedVertices.removeAll();
    _orderedEdges.removeAll();
    _orderedVertices.reserve(vertices.size());
    _orderedEdges.reserve(edges.size());
    for (Vertex* vertex : vertices)
        _orderedVertices.append(vertex);
    for (Edge* edge : edges)
        _orderedEdges.append(edge);
    Cluster::setMembers(vertices, edges);
}

std::pair<Vertex*, Cluster::Side> ClusterType1::sideVertex(Side side) const
{
    size_t count = _orderedVertices.count();
    if (count == 0)
        return {nullptr, side};
    // A chain of one vertex answers that vertex for both sides.
    return {side == Side::Entry ? _orderedVertices[0] : _orderedVertices[count - 1], side};
}

void ClusterType2::setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, Vertex* entry,
                              Vertex* exit)
{
    // This call must come first: it replaces the member tables, so an entry or exit added earlier
    // would be lost.
    Cluster::setMembers(vertices, edges, 2);
    addMemberVertex(entry);
    addMemberVertex(exit);
    _entry = entry;
    _exit = exit;
}

std::pair<Vertex*, Cluster::Side> ClusterType2::sideVertex(Side side) const
{
    return {side == Side::Entry ? _entry.get() : _exit.get(), side};
}

void FanCluster::setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, Vertex* root)
{
    Cluster::setMembers(vertices, edges, 1);
    _root = root;
    addMemberVertex(root);
}

std::pair<Vertex*, Cluster::Side> ClusterType3::sideVertex(Side side) const
{
    return {side == Side::Exit ? root() : nullptr, Side::Exit};
}

std::pair<Vertex*, Cluster::Side> ClusterType3::deepSideVertex(Side side) const
{
    // Only the side differs from sideVertex, and only for this first level. If the root is a chain
    // P -> Q, the plain exit descends to Q, the deep exit to P.
    return {side == Side::Exit ? root() : nullptr, Side::Entry};
}

std::pair<Vertex*, Cluster::Side> ClusterType4::sideVertex(Side side) const
{
    return {side == Side::Entry ? root() : nullptr, Side::Entry};
}

std::pair<Vertex*, Cluster::Side> ClusterType4::deepSideVertex(Side side) const
{
    // The mirror case: with a root chain P -> Q, the plain entry descends to P and the deep entry
    // to Q.
    return {side == Side::Entry ? root() : nullptr, Side::Exit};
}

} // namespace ZDatabase
