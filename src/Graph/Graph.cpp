/*
 * Sets up, copies, compares and tears down graphs, and answers questions about them by direct
 * table lookup. Vertices are found by identifier, edges by key, and a vertex's edges through one
 * table per direction. A new graph has no key index and does not report changes until initInMemory
 * has run, so that call comes first. Copying goes through the ordinary addVertex and addEdge calls
 * inside one batch, vertices before edges, while comparing only reads both graphs.
 */
#include "Graph/Graph.h"

#include "Database/Database.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

#include <algorithm>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Dictionary;
using ZFoundation::Object;
using ZFoundation::Set;

ZF_DEFINE_ROOT_CLASS(Graph)

Graph::Graph() = default;

Graph::~Graph()
{
    // A vertex retained elsewhere can outlive the graph, so its back pointer is cleared here. One
    // that meanwhile names another graph keeps that pointer.
    for (const auto& entry : _vertices.entries())
        if (entry.value()->graph() == this)
            entry.value()->setGraph(nullptr);
}

Graph* Graph::initInMemory()
{
    _keyIndex = adopt(new Dictionary(10));
    _reportingChanges = true;
    return this;
}

Graph* Graph::copy(bool withValues) const
{
    // Instantiating through the class object gives a subclass's graph a copy of the same subclass.
    auto* graph = dynamic_cast<Graph*>(getClass()->newInstance());
    if (!graph)
        return nullptr;
    graph->initInMemory();
    // The batch opens before the first addition, so the copy reports once at endUpdates rather
    // than once per vertex and edge.
    graph->beginUpdates();
    int64_t next = _nextIdentifier;
    for (const auto& entry : _vertices.entries()) {
        auto vertex = adopt(entry.value()->copy(withValues));
        if (!vertex)
            continue;
        // With the counter at 4 and vertices 2 and 9, next stays 4 after vertex 2 and becomes 10
        // after vertex 9.
        next = std::max(next, vertex->identifier() + 1);
        graph->addVertex(vertex.get());
    }
    // The copy numbers new vertices after every identifier it holds.
    graph->_nextIdentifier = next;
    // Edges wait until all vertices are in, because their ends are looked up by identifier in the
    // copy. An edge missing an end, or whose end's vertex could not be copied, is left out.
    for (const auto& entry : _edges.entries()) {
        Edge* edge = entry.value();
        if (!edge->source() || !edge->target())
            continue;
        Vertex* source = graph->vertexWithId(edge->source()->identifier());
        Vertex* target = graph->vertexWithId(edge->target()->identifier());
        if (!source || !target)
            continue;
        auto plain = adopt(new Edge());
        plain->initWithVertices(source, target);
        // The key must be set before addEdge, which enters the edge under it.
        plain->setKey(edge->key());
        graph->addEdge(plain.get());
    }
    graph->endUpdates();
    return graph;
}

namespace {

// Whether every element of `mine` has one with the same content in `theirs`.
// The lookup finds the one candidate; a linear search covers tables whose
// keys went stale.
template <class Table, class Lookup>
bool allHaveCounterparts(const Table& mine, const Table& theirs, Lookup lookup)
{
    for (const auto& entry : mine.entries()) {
        auto* element = entry.value();
        auto* candidate = lookup(element);
        // A candidate with different content does not settle the matter: the search below may
        // still find a match under another key. That makes the worst case the product of the two
        // table sizes.
        if (candidate && element->hasSameContent(candidate))
            continue;
        bool found = false;
        for (const auto& other : theirs.entries())
            if ((found = element->hasSameContent(other.value())))
                break;
        if (!found)
            return false;
    }
    return true;
}

} // namespace

bool Graph::isEqualToGraph(const Graph* other) const
{
    // The comparison below runs only from this graph to the other, so equal counts are required
    // first: with 2 vertices here and 3 there, the extra one would go unnoticed.
    if (!other || other->vertexCount() != vertexCount() || other->edgeCount() != edgeCount())
        return false;
    return allHaveCounterparts(_vertices, other->_vertices,
                               [&](Vertex* v) { return other->vertexWithId(v->identifier()); }) &&
           allHaveCounterparts(_edges, other->_edges, [&](Edge* e) { return other->edgeWithForeignID(e->key()); });
}

// Both counts matter, since removing a vertex without its edges can leave edges in a graph with no
// vertices.
bool Graph::isEmpty() const { return vertexCount() == 0 && edgeCount() == 0; }

uint64_t Graph::vertexCount() const { return _vertices.count(); }

VertexIterator* Graph::vertexIterator() const { return new VertexTable::Iterator(_vertices); }

Vertex* Graph::vertexWithId(int64_t identifier) const { return _vertices.valueForKey(identifier); }

uint64_t Graph::edgeCount() const { return _edges.count(); }

EdgeIterator* Graph::edgeIterator() const { return new EdgeKeyTable::Iterator(_edges); }

Edge* Graph::edgeWithForeignID(ForeignID key) const { return _edges.valueForKey(key); }

Vertex* Graph::vertexForKey(Object* key, Object* value) const
{
    if (!_keyIndex || !key || !value)
        return nullptr;
    // The index has two levels: the key gives a Dictionary, in which the value gives the vertex. A
    // missing entry at either level comes out as null, because dynamic_cast passes null through.
    auto* values = dynamic_cast<Dictionary*>(_keyIndex->objectForKey(key));
    return values ? dynamic_cast<Vertex*>(values->objectForKey(value)) : nullptr;
}

bool Graph::hasIncomingEdges(const Vertex* vertex) const { return _incoming.has(vertex); }

uint64_t Graph::incomingEdgesCount(const Vertex* vertex) const { return _incoming.count(vertex); }

bool Graph::hasOutgoingEdges(const Vertex* vertex) const { return _outgoing.has(vertex); }

uint64_t Graph::outgoingEdgesCount(const Vertex* vertex) const { return _outgoing.count(vertex); }

Set* Graph::incomingEdges(const Vertex* vertex) const { return _incoming.newSet(vertex); }

Set* Graph::outgoingEdges(const Vertex* vertex) const { return _outgoing.newSet(vertex); }

Edge* Graph::firstIncomingEdge(const Vertex* vertex) const { return _incoming.first(vertex); }

Edge* Graph::firstOutgoingEdge(const Vertex* vertex) const { return _outgoing.first(vertex); }

EdgeIterator* Graph::outgoingEdgesIterator(const Vertex* vertex) const { return _outgoing.newIterator(vertex); }

EdgeIterator* Graph::incomingEdgesIterator(const Vertex* vertex) const { return _incoming.newIterator(vertex); }

bool Graph::areConnected(const Vertex* a, const Vertex* b) const
{
    if (!a || !b)
        return false;
    // Keys are directed, so both orders are tried: for identifiers 3 and 7, first (3, 7), then (7,
    // 3). Only identifiers are used, so the vertices may be another graph's objects.
    return edgeWithForeignID(ForeignID(a->identifier(), b->identifier())) ||
           edgeWithForeignID(ForeignID(b->identifier(), a->identifier()));
}

// The whole cache goes whatever the Sets hold, since a single edge can alter reachability between
// vertices far from its ends.
void Graph::graphDidChange(Set*, Set*, Set*, Set*) { _connections.clear(); }

const ZFoundation::FoundationClass* Graph::defaultVertexClass() const { return &Vertex::ownClass(); }

} // namespace ZDatabase
