#include "Graph/VertexEdgeTables.h"

#include "Foundation/Set.h"
#include "Graph/Edge.h"

namespace ZDatabase {

void VertexEdgeTables::add(const Vertex* vertex, Edge* edge)
{
    if (!_tables)
        _tables = std::make_unique<TableMap>(_bucketCount);
    EdgeTable* edges = nullptr;
    {
        std::lock_guard lock(_tables->mutex());
        edges = _tables->valueForKeyUnlocked(vertex);
        if (!edges) {
            edges = new EdgeTable(kEdgeTableBuckets);
            _tables->setValueForKeyUnlocked(vertex, edges);
        }
    }
    edges->add(edge);
}

void VertexEdgeTables::remove(const Vertex* vertex, Edge* edge)
{
    if (EdgeTable* edges = table(vertex))
        edges->removeObject(edge);
}

void VertexEdgeTables::dropIfEmpty(const Vertex* vertex)
{
    EdgeTable* edges = table(vertex);
    if (edges && edges->isEmpty())
        _tables->removeValueForKey(vertex);
}

void VertexEdgeTables::clear() { _tables.reset(); }

VertexEdgeTables::EdgeTable* VertexEdgeTables::table(const Vertex* vertex) const
{
    return _tables ? _tables->valueForKey(vertex) : nullptr;
}

bool VertexEdgeTables::has(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges && !edges->isEmpty();
}

uint64_t VertexEdgeTables::count(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges ? edges->count() : 0;
}

ZFoundation::Set* VertexEdgeTables::newSet(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    if (!edges)
        return nullptr;
    auto* set = new ZFoundation::Set();
    std::lock_guard lock(edges->mutex());
    for (Edge* edge : *edges)
        set->addObject(edge);
    return set;
}

Edge* VertexEdgeTables::first(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges ? edges->anyObject() : nullptr;
}

ZFoundation::GenericIterator<Edge*>* VertexEdgeTables::newIterator(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges ? new EdgeTable::Iterator(*edges) : nullptr;
}

} // namespace ZDatabase
