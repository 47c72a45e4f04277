#include "Graph/GraphSnapshot.h"

#include "Foundation/RetainingIterator.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

#include <algorithm>

namespace ZDatabase {

ZF_DEFINE_ROOT_CLASS(GraphSnapshot)

using ZFoundation::RetainingIterator;

GraphSnapshot* GraphSnapshot::initWithTables(std::unique_ptr<VertexTable> vertices, std::unique_ptr<EdgeKeyTable> edges)
{
    _vertices = vertices ? std::move(vertices) : std::make_unique<VertexTable>(1);
    _edges = edges ? std::move(edges) : std::make_unique<EdgeKeyTable>(1);
    uint64_t buckets = std::clamp<uint64_t>(_vertices->count(), 10, 10240);
    _incoming = std::make_unique<VertexEdgeTables>(buckets);
    _outgoing = std::make_unique<VertexEdgeTables>(buckets);
    for (const auto& entry : _edges->entries()) {
        Edge* edge = entry.value();
        _incoming->add(edge->target(), edge);
        _outgoing->add(edge->source(), edge);
    }
    return this;
}

GraphSnapshot* GraphSnapshot::makeFromGraph(const IGraph* graph)
{
    uint64_t vertexCount = graph ? graph->vertexCount() : 0;
    auto vertices = std::make_unique<VertexTable>(std::clamp<uint64_t>(vertexCount, 10, 10240));
    auto edges = std::make_unique<EdgeKeyTable>(10240);
    if (graph) {
        std::unique_ptr<VertexIterator> vertexWalk(graph->vertexIterator());
        while (vertexWalk && vertexWalk->next())
            if (Vertex* vertex = vertexWalk->current())
                vertices->setValueForKeyUnlocked(vertex->identifier(), vertex);
        std::unique_ptr<EdgeIterator> edgeWalk(graph->edgeIterator());
        while (edgeWalk && edgeWalk->next())
            if (Edge* edge = edgeWalk->current())
                edges->setValueForKeyUnlocked(edge->key(), edge);
    }
    return (new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges));
}

bool GraphSnapshot::containsEqualEdge(const Edge* edge) const
{
    if (!edge)
        return false;
    Edge* held = _edges->valueForKey(edge->key());
    return held && (held == edge || held->isEqual(edge));
}

bool GraphSnapshot::showsSameAs(const IGraph* graph) const
{
    if (graph->vertexCount() != vertexCount() || graph->edgeCount() != edgeCount())
        return false;
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices && vertices->next())
        if (!_vertices->containsKey(vertices->current()->identifier()))
            return false;
    std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
    while (edges && edges->next())
        if (!containsEqualEdge(edges->current()))
            return false;
    return true;
}

bool GraphSnapshot::isEqualToSnapshot(const GraphSnapshot* other) const
{
    if (!other || other->vertexCount() != vertexCount())
        return false;
    for (const auto& entry : _vertices->entries()) {
        Vertex* held = other->_vertices->valueForKey(entry.key());
        if (!held || (held != entry.value() && !held->isEqual(entry.value())))
            return false;
    }
    return hasEqualEdges(other);
}

bool GraphSnapshot::hasEqualEdges(const GraphSnapshot* other) const
{
    if (!other || other->edgeCount() != edgeCount())
        return false;
    for (const auto& entry : _edges->entries())
        if (!other->containsEqualEdge(entry.value()))
            return false;
    return true;
}

bool GraphSnapshot::isEmpty() const { return vertexCount() == 0 && edgeCount() == 0; }

uint64_t GraphSnapshot::vertexCount() const { return _vertices->count(); }

VertexIterator* GraphSnapshot::vertexIterator() const
{
    return RetainingIterator<Vertex*>::wrap(this, new VertexTable::Iterator(*_vertices));
}

Vertex* GraphSnapshot::vertexWithId(int64_t identifier) const { return _vertices->valueForKey(identifier); }

uint64_t GraphSnapshot::edgeCount() const { return _edges->count(); }

EdgeIterator* GraphSnapshot::edgeIterator() const
{
    return RetainingIterator<Edge*>::wrap(this, new EdgeKeyTable::Iterator(*_edges));
}

Edge* GraphSnapshot::edgeWithForeignID(ForeignID key) const { return _edges->valueForKey(key); }

bool GraphSnapshot::hasIncomingEdges(const Vertex* vertex) const { return _incoming && _incoming->has(vertex); }

uint64_t GraphSnapshot::incomingEdgesCount(const Vertex* vertex) const
{
    return _incoming ? _incoming->count(vertex) : 0;
}

bool GraphSnapshot::hasOutgoingEdges(const Vertex* vertex) const { return _outgoing && _outgoing->has(vertex); }

uint64_t GraphSnapshot::outgoingEdgesCount(const Vertex* vertex) const
{
    return _outgoing ? _outgoing->count(vertex) : 0;
}

ZFoundation::Set* GraphSnapshot::incomingEdges(const Vertex* vertex) const
{
    return _incoming ? _incoming->newSet(vertex) : nullptr;
}

ZFoundation::Set* GraphSnapshot::outgoingEdges(const Vertex* vertex) const
{
    return _outgoing ? _outgoing->newSet(vertex) : nullptr;
}

Edge* GraphSnapshot::firstIncomingEdge(const Vertex* vertex) const
{
    return _incoming ? _incoming->first(vertex) : nullptr;
}

Edge* GraphSnapshot::firstOutgoingEdge(const Vertex* vertex) const
{
    return _outgoing ? _outgoing->first(vertex) : nullptr;
}

EdgeIterator* GraphSnapshot::outgoingEdgesIterator(const Vertex* vertex) const
{
    return _outgoing ? RetainingIterator<Edge*>::wrap(this, _outgoing->newIterator(vertex)) : nullptr;
}

EdgeIterator* GraphSnapshot::incomingEdgesIterator(const Vertex* vertex) const
{
    return _incoming ? RetainingIterator<Edge*>::wrap(this, _incoming->newIterator(vertex)) : nullptr;
}

bool GraphSnapshot::areConnected(const Vertex* a, const Vertex* b) const
{
    if (!a || !b)
        return false;
    return _edges->containsKey(ForeignID(a->identifier(), b->identifier())) ||
           _edges->containsKey(ForeignID(b->identifier(), a->identifier()));
}

} // namespace ZDatabase
