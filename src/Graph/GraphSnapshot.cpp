/*
 * Builds a fixed copy of a graph and answers lookups from it. makeFromGraph gathers two tables
 * from the graph's iterators; initWithTables numbers each vertex and edge end through addEnd, then
 * lays the edges out by end with buildSide. Per-vertex queries turn a vertex's address into its
 * number with endIndex and read that number's run of edges, so they find the very object held, not
 * an equal one. Lookups by identifier or key go to the tables instead.
 */
#include "Graph/GraphSnapshot.h"

#include "Foundation/RetainingIterator.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

#include <algorithm>
#include <cstdint>

namespace ZDatabase {

ZF_DEFINE_ROOT_CLASS(GraphSnapshot)

using ZFoundation::RetainingIterator;

namespace {

// An iterator over a run of edges held by a snapshot.
class EdgeRunIterator : public EdgeIterator {
public:
    EdgeRunIterator(Edge* const* first, Edge* const* last) : _first(first), _last(last) {}
    bool next() override
    {
        if (_next == _last)
            return false;
        // A null _next means the walk has not begun. The end test above cannot catch an empty run
        // on the first call, so the run must hold at least one edge; sideIterator returns null
        // rather than wrap an empty one.
        _current = _next ? _next : _first;
        _next = _current + 1;
        return true;
    }
    Edge* current() const override { return _current ? *_current : nullptr; }
    void reset() override { _current = _next = nullptr; }
    bool isAtEnd() const override { return (_next ? _next : _first) == _last; }

private:
    Edge* const* _first;
    Edge* const* _last;
    Edge* const* _current = nullptr;
    Edge* const* _next = nullptr;
};

// Spreads an address over all bits. The slot is taken from the low bits, which alignment makes
// alike for many objects, so the high bits are folded down into them.
uint64_t mixAddress(const void* p)
{
    uint64_t x = reinterpret_cast<uintptr_t>(p);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

} // namespace

GraphSnapshot* GraphSnapshot::initWithTables(std::unique_ptr<VertexTable> vertices, std::unique_ptr<EdgeKeyTable> edges)
{
    // A null table is replaced by an empty one, so the other methods can use both pointers
    // unchecked.
    _vertices = vertices ? std::move(vertices) : std::make_unique<VertexTable>(1);
    _edges = edges ? std::move(edges) : std::make_unique<EdgeKeyTable>(1);
    // The slot count is a power of two, because addEnd and endIndex wrap with a mask. It is at
    // least twice the largest possible number of ends, up to the cap of 2^31, which leaves free
    // slots to stop a probe. Three vertices and four edges ask for 2 * (3 + 8 + 1) = 24 and get
    // 32.
    size_t slots = 16;
    while (slots < 2 * (_vertices->count() + 2 * _edges->count() + 1) && slots < (size_t(1) << 31))
        slots *= 2;
    _endSlots.assign(slots, {nullptr, kNoVertex});
    _endCount = 0;
    _identifiers.clear();
    // Every vertex is numbered with the identifier it is held under.
    for (const auto& entry : _vertices->entries())
        addEnd(entry.value(), entry.key());
    // An end that is not in the vertex table gets its number here, with the identifier taken from
    // the edge's key: ids[0] for the source, ids[1] for the target. keys runs parallel to
    // bySource, which lets buildSide reorder both alike.
    std::vector<std::pair<uint32_t, Edge*>> byTarget, bySource;
    std::vector<ForeignID> keys;
    byTarget.reserve(_edges->count());
    bySource.reserve(_edges->count());
    keys.reserve(_edges->count());
    for (const auto& entry : _edges->entries()) {
        Edge* edge = entry.value();
        byTarget.emplace_back(addEnd(edge->target(), entry.key().ids[1]), edge);
        bySource.emplace_back(addEnd(edge->source(), entry.key().ids[0]), edge);
        keys.push_back(entry.key());
    }
    // Both sides are sized by _endCount, so every end must be numbered before either is built.
    // Keys are kept for the outgoing side alone, because keyOf searches from the source.
    buildSide(_incoming, byTarget, nullptr, nullptr);
    buildSide(_outgoing, bySource, &keys, &_outgoingKeys);
    return this;
}

// Linear probing that returns the number already given to this vertex or claims the first free
// slot. A vertex seen again keeps its first identifier. _identifiers grows in step with _endCount,
// so a number is also an index into it.
uint32_t GraphSnapshot::addEnd(const Vertex* vertex, int64_t identifier)
{
    size_t mask = _endSlots.size() - 1;
    for (size_t slot = mixAddress(vertex) & mask;; slot = (slot + 1) & mask) {
        auto& [end, number] = _endSlots[slot];
        if (end == vertex)
            return number;
        if (number == kNoVertex) {
            end = vertex;
            number = _endCount++;
            _identifiers.push_back(identifier);
            return number;
        }
    }
}

uint32_t GraphSnapshot::endIndex(const Vertex* vertex) const
{
    // Before initWithTables there are no slots, and the mask below would wrap round to the largest
    // value.
    if (_endSlots.empty())
        return kNoVertex;
    size_t mask = _endSlots.size() - 1;
    for (size_t slot = mixAddress(vertex) & mask;; slot = (slot + 1) & mask) {
        const auto& [end, number] = _endSlots[slot];
        // A free slot ends the search, since nothing is ever taken out of the index; its number is
        // kNoVertex, which is then the answer.
        if (number == kNoVertex || end == vertex)
            return number;
    }
}

// A counting sort by end number. Counts are stored one place to the right, so that the running sum
// turns them into starts: ends 0, 2, 0 among three vertices give 0, 2, 0, 1 and then 0, 2, 2, 3.
// Vertex 1 thus has the empty run from 2 to 2.
void GraphSnapshot::buildSide(Side& side, const std::vector<std::pair<uint32_t, Edge*>>& byEnd,
                              const std::vector<ForeignID>* keys, std::vector<ForeignID>* sideKeys)
{
    side.start.assign(_endCount + 1, 0);
    for (const auto& [end, edge] : byEnd)
        ++side.start[end + 1];
    for (uint32_t v = 0; v < _endCount; ++v)
        side.start[v + 1] += side.start[v];
    side.edges.resize(byEnd.size());
    if (sideKeys)
        sideKeys->resize(byEnd.size());
    // Write positions are a copy, because start must keep the beginning of each run. Edges of one
    // vertex stay in the order in which byEnd lists them.
    std::vector<uint32_t> next(side.start.begin(), side.start.end() - 1);
    for (size_t i = 0; i < byEnd.size(); ++i) {
        uint32_t at = next[byEnd[i].first]++;
        side.edges[at] = byEnd[i].second;
        if (sideKeys)
            (*sideKeys)[at] = (*keys)[i];
    }
}

int64_t GraphSnapshot::identifierOf(const Vertex* vertex) const
{
    uint32_t v = vertex ? endIndex(vertex) : kNoVertex;
    return v == kNoVertex ? 0 : _identifiers[v];
}

ForeignID GraphSnapshot::keyOf(const Edge* edge) const
{
    uint32_t v = edge ? endIndex(edge->source()) : kNoVertex;
    if (v == kNoVertex)
        return ForeignID();
    // Walks the source's outgoing edges and compares addresses, so an equal but different edge
    // object gets an empty key. The cost grows with the number of edges leaving the source.
    for (uint32_t i = _outgoing.start[v]; i < _outgoing.start[v + 1]; ++i)
        if (_outgoing.edges[i] == edge)
            return _outgoingKeys[i];
    return ForeignID();
}

EdgeIterator* GraphSnapshot::sideIterator(const Side& side, const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    if (v == kNoVertex || side.count(v) == 0)
        return nullptr;
    const Edge* const* base = side.edges.data();
    auto* first = const_cast<Edge* const*>(base + side.start[v]);
    return RetainingIterator<Edge*>::wrap(this, new EdgeRunIterator(first, first + side.count(v)));
}

// Makes a new set on each call, but returns null, not an empty set, when the vertex is unknown or
// has no edge on this side.
ZFoundation::Set* GraphSnapshot::sideSet(const Side& side, const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    if (v == kNoVertex || side.count(v) == 0)
        return nullptr;
    auto* set = new ZFoundation::Set();
    for (uint32_t i = side.start[v]; i < side.start[v + 1]; ++i)
        set->addObject(side.edges[i]);
    return set;
}

GraphSnapshot* GraphSnapshot::makeFromGraph(const IGraph* graph)
{
    uint64_t vertexCount = graph ? graph->vertexCount() : 0;
    // The size asked for follows the graph within limits: 3 vertices ask for 10, and 50,000 ask
    // for 10240. A null graph ends up as an empty snapshot.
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
    // The lookup uses the key the edge has now, while the table holds keys as they were recorded.
    Edge* held = _edges->valueForKey(edge->key());
    return held && (held == edge || held->isEqual(edge));
}

bool GraphSnapshot::showsSameAs(const IGraph* graph) const
{
    // With equal counts, walking the graph alone is enough as long as its identifiers and keys are
    // distinct. Vertices are matched by identifier only, edges by equality.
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
    // Vertices are matched under their recorded identifiers; the edge comparison that follows goes
    // by each edge's present key.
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

bool GraphSnapshot::hasIncomingEdges(const Vertex* vertex) const { return incomingEdgesCount(vertex) > 0; }

uint64_t GraphSnapshot::incomingEdgesCount(const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    return v == kNoVertex ? 0 : _incoming.count(v);
}

bool GraphSnapshot::hasOutgoingEdges(const Vertex* vertex) const { return outgoingEdgesCount(vertex) > 0; }

uint64_t GraphSnapshot::outgoingEdgesCount(const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    return v == kNoVertex ? 0 : _outgoing.count(v);
}

ZFoundation::Set* GraphSnapshot::incomingEdges(const Vertex* vertex) const { return sideSet(_incoming, vertex); }

ZFoundation::Set* GraphSnapshot::outgoingEdges(const Vertex* vertex) const { return sideSet(_outgoing, vertex); }

// First means first in the order in which initWithTables walked the edge table.
Edge* GraphSnapshot::firstIncomingEdge(const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    return v == kNoVertex || _incoming.count(v) == 0 ? nullptr : _incoming.edges[_incoming.start[v]];
}

Edge* GraphSnapshot::firstOutgoingEdge(const Vertex* vertex) const
{
    uint32_t v = endIndex(vertex);
    return v == kNoVertex || _outgoing.count(v) == 0 ? nullptr : _outgoing.edges[_outgoing.start[v]];
}

EdgeIterator* GraphSnapshot::outgoingEdgesIterator(const Vertex* vertex) const
{
    return sideIterator(_outgoing, vertex);
}

EdgeIterator* GraphSnapshot::incomingEdgesIterator(const Vertex* vertex) const
{
    return sideIterator(_incoming, vertex);
}

bool GraphSnapshot::areConnected(const Vertex* a, const Vertex* b) const
{
    uint32_t first = a ? endIndex(a) : kNoVertex;
    uint32_t second = b ? endIndex(b) : kNoVertex;
    if (first == kNoVertex || second == kNoVertex)
        return false;
    // Looks for a direct edge either way, using recorded identifiers: for 3 and 7 it tries the
    // keys (3, 7) and (7, 3). Longer paths do not count.
    int64_t x = _identifiers[first];
    int64_t y = _identifiers[second];
    return _edges->containsKey(ForeignID(x, y)) || _edges->containsKey(ForeignID(y, x));
}

} // namespace ZDatabase
