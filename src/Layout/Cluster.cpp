/*
 * Keeps a group of vertices and the edges between them in two hash tables, and finds the vertex
 * that stands for the group on its entry side, its exit side or as its representative. The derived
 * types supply one level of that lookup through virtual functions, and the loops here repeat it
 * through nested clusters. setMembers replaces both tables, which the iterators and edge counts
 * then read.
 */
#include "Layout/Cluster.h"

#include "Graph/Edge.h"
#include "Layout/FlatDeletion.h"

#include <algorithm>

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_CLASS(Cluster, Vertex)

namespace {
// Until an initialiser sizes them.
constexpr uint64_t kInitialBuckets = 8;
} // namespace

Cluster::Cluster()
    : _vertices(std::make_unique<VertexTable>(kInitialBuckets)), _edges(std::make_unique<EdgeTable>(kInitialBuckets))
{
}

void Cluster::free() { deleteFlat(this, &destroyAs<Cluster>); }

void Cluster::setClusterId(int64_t clusterId)
{
    _clusterId = clusterId;
    // The vertex part hashes and compares by the stored identifier.
    setIdentifier(clusterId);
}

Vertex* Cluster::copy(bool withValues) const
{
    auto* copy = dynamic_cast<Cluster*>(Vertex::copy(withValues));
    // The cast also yields null for a null base copy. Only the clusterId is carried over here, not
    // the members.
    if (copy)
        copy->setClusterId(_clusterId);
    return copy;
}

Vertex* Cluster::descendFrom(std::pair<Vertex*, Side> step, bool descend)
{
    if (!descend)
        return step.first;
    // Each turn replaces both the vertex and the side, because a type may ask its member for the
    // opposite side. A null vertex fails the cast, so a missing side ends the loop and is returned
    // as null.
    while (auto* cluster = dynamic_cast<Cluster*>(step.first))
        step = cluster->sideVertex(step.second);
    return step.first;
}

Vertex* Cluster::representative(bool descend) const
{
    Vertex* start = representativeStart();
    if (!descend)
        return start;
    while (auto* cluster = dynamic_cast<Cluster*>(start))
        start = cluster->representativeStart();
    return start;
}

VertexIterator* Cluster::vertexIterator() const { return new VertexTable::Iterator(*_vertices); }

EdgeIterator* Cluster::edgeIterator() const { return new EdgeTable::Iterator(*_edges); }

template <class Matches>
uint64_t Cluster::countMemberEdges(Matches matches) const
{
    std::lock_guard lock(_edges->mutex());
    uint64_t count = 0;
    // The predicate's bool adds 0 or 1; the table's mutex is held for the whole pass.
    for (Edge* edge : *_edges)
        count += matches(edge);
    return count;
}

uint64_t Cluster::incomingEdgesCount(const Vertex* vertex) const
{
    return countMemberEdges([&](const Edge* edge) { return edge->target() == vertex; });
}

uint64_t Cluster::outgoingEdgesCount(const Vertex* vertex) const
{
    return countMemberEdges([&](const Edge* edge) { return edge->source() == vertex; });
}

void Cluster::setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, size_t extra)
{
    _edges = std::make_unique<EdgeTable>(std::max<uint64_t>(edges.size(), 1));
    // Room for vertices the caller adds afterwards: three parallel vertices with an extra of 2
    // give a table sized for five.
    _vertices = std::make_unique<VertexTable>(vertices.size() + extra);
    for (Vertex* vertex : vertices)
        _vertices->add(vertex);
    for (Edge* edge : edges)
        _edges->add(edge);
}

} // namespace ZDatabase
