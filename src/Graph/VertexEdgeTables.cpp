#include "Graph/VertexEdgeTables.h"

#include "Foundation/Set.h"
#include "Graph/Edge.h"

namespace ZDatabase {

void VertexEdgeTables::add(const Vertex* vertex, Edge* edge)
{
    if (!_tables)
        _tables = std::make_unique<TableMap>(_bucketCount);
    std::lock_guard lock(_tables->mutex());
    EdgeTable* edges = _tables->valueForKeyUnlocked(vertex);
    if (!edges) {
        edges = _lists.make();
        _tables->setValueForKeyUnlocked(vertex, edges);
    }
    edges->add(edge);
}

void VertexEdgeTables::remove(const Vertex* vertex, Edge* edge)
{
    if (!_tables)
        return;
    std::lock_guard lock(_tables->mutex());
    if (EdgeTable* edges = _tables->valueForKeyUnlocked(vertex))
        edges->remove(edge);
}

void VertexEdgeTables::dropIfEmpty(const Vertex* vertex)
{
    if (!_tables)
        return;
    std::lock_guard lock(_tables->mutex());
    EdgeTable* edges = _tables->valueForKeyUnlocked(vertex);
    if (edges && edges->isEmpty()) {
        _tables->removeValueForKeyUnlocked(vertex);
        _lists.destroy(edges);
    }
}

void VertexEdgeTables::clear()
{
    if (!_tables)
        return;
    // Each list gives back the array it grew beyond its inline room; then
    // the lists go at once.
    for (const auto& entry : _tables->entries())
        entry.value()->~EdgeTable();
    _tables.reset();
    _lists.releaseAll();
}

VertexEdgeTables::EdgeTable* VertexEdgeTables::table(const Vertex* vertex) const
{
    return _tables ? _tables->valueForKey(vertex) : nullptr;
}

bool VertexEdgeTables::has(const Vertex* vertex) const { return count(vertex) != 0; }

uint64_t VertexEdgeTables::count(const Vertex* vertex) const
{
    if (!_tables)
        return 0;
    std::lock_guard lock(_tables->mutex());
    EdgeTable* edges = _tables->valueForKeyUnlocked(vertex);
    return edges ? edges->count() : 0;
}

ZFoundation::Set* VertexEdgeTables::newSet(const Vertex* vertex) const
{
    if (!table(vertex))
        return nullptr;
    auto* set = new ZFoundation::Set();
    forEach(vertex, [&](Edge* edge) { set->addObject(edge); });
    return set;
}

Edge* VertexEdgeTables::first(const Vertex* vertex) const
{
    if (!_tables)
        return nullptr;
    std::lock_guard lock(_tables->mutex());
    EdgeTable* edges = _tables->valueForKeyUnlocked(vertex);
    return edges ? edges->first() : nullptr;
}

ZFoundation::GenericIterator<Edge*>* VertexEdgeTables::newIterator(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges ? new EdgeTable::Iterator(*edges) : nullptr;
}

} // namespace ZDatabase
