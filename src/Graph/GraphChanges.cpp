// Making, adding and removing vertices and edges; change batches and reports.

#include "Database/Database.h"
#include "Database/ExactCast.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/GraphAdjacency.h"
#include "Graph/GraphArrays.h"
#include "Graph/RegistrationPause.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <algorithm>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Dictionary;
using ZFoundation::ObjPtr;
using ZFoundation::Set;

// Makes a vertex but does not enter it in the graph; addVertex does that. A given row is used as
// it is, a graph with a database creates one, and a graph without either numbers the vertex from
// its own counter. Returns null when the class is missing or does not make a Vertex, or when no
// vertex row comes of it.
Vertex* Graph::createVertex(const ZFoundation::FoundationClass* vertexClass, VertexDBData* row)
{
    RegistrationPause pause(_database.get());
    ZFoundation::Object* instance = vertexClass ? vertexClass->newInstance() : nullptr;
    auto* vertex = exactOrDynamicCast<Vertex>(instance);
    if (!vertex) {
        ZFoundation::releaseObject(instance);
        return nullptr;
    }
    if (_database && !row) {
        // The instance has to exist by now, since its entityName chooses the entity of the row.
        DBObject* object = _database->createObject(modelEntity(vertex->entityName()));
        row = exactOrDynamicCast<VertexDBData>(object);
        if (!row) {
            // Not a vertex row: it must not be saved either.
            if (object)
                _database->deleteObject(object);
            vertex->release();
            return nullptr;
        }
    }
    if (row) {
        vertex->initWithRow(row);
        row->setVertex(vertex);
    } else {
        vertex->initInMemory();
        vertex->setIdentifier(_nextIdentifier++);
    }
    return vertex;
}

// Like createVertex, leaves entering the graph to addEdge. Without a database the edge is set up
// straight from the two vertices; with one, it is set up from a link row between the rows of its
// ends.
Edge* Graph::createEdge(const ZFoundation::FoundationClass* edgeClass, Vertex* source, Vertex* target)
{
    ZFoundation::Object* instance = edgeClass ? edgeClass->newInstance() : nullptr;
    auto* edge = exactOrDynamicCast<Edge>(instance);
    if (!edge) {
        ZFoundation::releaseObject(instance);
        return nullptr;
    }
    if (!_database)
        return edge->initWithVertices(source, target);
    VertexDBData* sourceRow = source ? source->row() : nullptr;
    VertexDBData* targetRow = target ? target->row() : nullptr;
    // Both ends need rows for a link row. This is checked before the database creates anything, so
    // only the edge itself has to be let go.
    if (!sourceRow || !targetRow) {
        edge->release();
        return nullptr;
    }
    RegistrationPause pause(_database.get());
    DBObject* object = _database->createLinkObject(modelEntity(edge->entityName()), {sourceRow, targetRow});
    auto* row = exactOrDynamicCast<EdgeDBData>(object);
    // The row is checked first, so initWithRow never gets a null one. The row learns of its edge
    // only after both tests pass, and a failed edge is released without the row pointing at it.
    if (!row || !edge->initWithRow(row)) {
        if (object)
            _database->deleteObject(object);
        edge->release();
        return nullptr;
    }
    row->setEdge(edge);
    return edge;
}

void Graph::addVertex(Vertex* vertex)
{
    if (!vertex)
        return;
    vertex->setGraph(this);
    // Entered under the identifier the vertex has now. If that changes later, removeVertex has to
    // look under the stored identifier as well.
    _vertices.setValueForKey(vertex->identifier(), vertex);
    const Set* keys = _keyIndex ? vertex->indexKeys() : nullptr;
    if (keys) {
        // The index has two levels: each key leads to a dictionary from that key's values to
        // vertices. One value leads to one vertex, so a later vertex with an equal value takes the
        // place of the earlier one.
        for (ZFoundation::Object* key : *keys) {
            auto* values = dynamic_cast<Dictionary*>(_keyIndex->objectForKey(key));
            if (!values) {
                // The index must keep the new dictionary alive, because this reference ends with
                // the block while values is used after it.
                auto made = adopt(new Dictionary());
                _keyIndex->setObjectForKey(key, made.get());
                values = made.get();
            }
            if (ZFoundation::Object* value = vertex->indexValueForKey(key))
                values->setObjectForKey(value, vertex);
        }
    }
    // Reported last, so whoever hears of the vertex finds it already in the table and the key
    // index.
    report(Change::InsertedVertex, vertex);
}

void Graph::addVertices(std::initializer_list<Vertex*> vertices)
{
    for (Vertex* vertex : vertices)
        addVertex(vertex);
}

// Needs a living edge, as it reads both ends. Callers therefore run it before the key table lets
// the edge go, or hold a reference of their own.
void Graph::detachFromEnds(Edge* edge)
{
    // The tables must hold every earlier edge first.
    enterAwaitingEnds();
    _outgoing.remove(edge->source(), edge);
    _incoming.remove(edge->target(), edge);
    // Tables of vertices that left the graph go with their last edge, so a
    // later vertex at the same address starts without one.
    if (edge->source() && edge->source()->graph() != this)
        _outgoing.dropIfEmpty(edge->source());
    if (edge->target() && edge->target()->graph() != this)
        _incoming.dropIfEmpty(edge->target());
}

void Graph::addEdge(Edge* edge)
{
    if (!edge)
        return;
    ForeignID key = edge->key();
    // An edge replaced under its key leaves the ends' tables too: they do not
    // retain it, and the key table is about to release it.
    {
        Edge* previous = _edges.valueForKey(key);
        if (previous && previous != edge) {
            detachFromEnds(previous);
            // The report below names only the new edge's ends, so those of the replaced edge are
            // recorded here; otherwise a reader of the record would miss that they lost an edge.
            _changeRecord.recordEdge(previous->source(), previous->target());
        }
    }
    _edges.setValueForKey(key, edge);
    // While this list exists, new edges only queue up in it. Code that reads or changes the ends'
    // tables calls enterAwaitingEnds first, as detachFromEnds and removeVertex do.
    if (_edgesAwaitingEnds)
        _edgesAwaitingEnds->push_back(edge);
    else
        VertexEdgeTables::addToEnds(_incoming, _outgoing, edge);
    report(Change::InsertedEdge, edge);
}

// Takes the vertex out of the key index and the vertex table, then removes its edges if asked,
// then reports, and only then clears its graph. Without withEdges the edges stay, and
// detachFromEnds drops each end table when its last edge goes.
void Graph::removeVertex(Vertex* vertex, bool withEdges)
{
    if (!vertex)
        return;
    enterAwaitingEnds();
    const Set* keys = _keyIndex ? vertex->indexKeys() : nullptr;
    if (keys) {
        for (ZFoundation::Object* key : *keys) {
            auto* values = dynamic_cast<Dictionary*>(_keyIndex->objectForKey(key));
            ZFoundation::Object* value = vertex->indexValueForKey(key);
            // The entry may by now belong to another vertex with the same value; that one stays
            // indexed.
            if (values && value && values->objectForKey(value) == vertex)
                values->removeObjectForKey(value);
        }
    }
    // The vertex table may have the last reference, and the vertex is still needed for its edges,
    // the report and the clean-up.
    ObjPtr<Vertex> hold(vertex);
    // Only this vertex leaves: another one entered under the same identifier
    // stays. A stored vertex whose row was renumbered and not yet re-keyed
    // is still under its stored identifier.
    for (int64_t key : {vertex->identifier(), vertex->storedIdentifier()}) {
        // For a vertex stored as 5 and renumbered to 9 but not re-keyed, 9 finds nothing or
        // another vertex, and 5 then finds this one.
        if (_vertices.valueForKey(key) == vertex) {
            _vertices.removeValueForKey(key);
            break;
        }
    }
    if (withEdges) {
        if (hasIncomingEdges(vertex)) {
            auto edges = adopt(incomingEdges(vertex));
            for (ZFoundation::Object* edge : *edges)
                removeEdge(static_cast<Edge*>(edge));
        }
        // Asked only after the incoming edges are gone. An edge from the vertex to itself was
        // taken out of both tables by then, so it is removed and reported once.
        if (hasOutgoingEdges(vertex)) {
            auto edges = adopt(outgoingEdges(vertex));
            for (ZFoundation::Object* edge : *edges)
                removeEdge(static_cast<Edge*>(edge));
        }
    }
    report(Change::RemovedVertex, vertex);
    // The vertex may have been added to another graph in the meantime; that link must not be cut.
    if (vertex->graph() == this)
        vertex->setGraph(nullptr);
    // During the loops above the vertex still named this graph, so detachFromEnds left its emptied
    // tables in place. They go here, unless edges remain in them.
    _incoming.dropIfEmpty(vertex);
    _outgoing.dropIfEmpty(vertex);
}

// Both take what the iterator yields before removing anything: it may walk
// one of the tables the removals change (the graph's own iterators do).
void Graph::removeVertices(VertexIterator& vertices)
{
    // References are held for the whole run, so a vertex stays valid until its turn even if an
    // earlier removal lets go of it elsewhere.
    std::vector<ObjPtr<Vertex>> taken;
    vertices.reset();
    while (vertices.next())
        taken.emplace_back(vertices.current());
    for (const ObjPtr<Vertex>& vertex : taken)
        removeVertex(vertex.get(), true);
}

void Graph::removeEdge(Edge* edge)
{
    if (!edge)
        return;
    // Keeps the edge alive past its removal from the key table, since the report still reads its
    // source and target.
    ObjPtr<Edge> hold(edge);
    detachFromEnds(edge);
    // As for vertices: a renumbered edge is still under its stored key.
    for (const ForeignID& key : {edge->key(), edge->storedKey()}) {
        if (_edges.valueForKey(key) == edge) {
            _edges.removeValueForKey(key);
            break;
        }
    }
    report(Change::RemovedEdge, edge);
}

void Graph::removeEdges(EdgeIterator& edges)
{
    std::vector<ObjPtr<Edge>> taken;
    edges.reset();
    while (edges.next())
        taken.emplace_back(edges.current());
    for (const ObjPtr<Edge>& edge : taken)
        removeEdge(edge.get());
}

void Graph::beginUpdates()
{
    // Batches nest, and only the outermost call makes the sets; inner ones add to the same four.
    // The sets of removed objects are sized by what the graph holds now, with 1 for an empty
    // graph.
    if (_batchDepth == 0) {
        _insertedVertices = adopt(new Set());
        _insertedEdges = adopt(new Set());
        _removedVertices = adopt(new Set(std::max<uint64_t>(vertexCount(), 1)));
        _removedEdges = adopt(new Set(std::max<uint64_t>(edgeCount(), 1)));
    }
    ++_batchDepth;
}

// Only the call that brings the depth back to 0 delivers: after two begins, the first end leaves 1
// and the second reports. A call without a begin is ignored, and a batch that collected nothing
// tells nobody. An object inserted and removed within one batch is in both sets.
void Graph::endUpdates()
{
    if (_batchDepth <= 0)
        return;
    if (--_batchDepth > 0)
        return;
    // Taken out first: the report may change the graph again.
    ObjPtr<Set> insertedVertices = std::move(_insertedVertices);
    ObjPtr<Set> insertedEdges = std::move(_insertedEdges);
    ObjPtr<Set> removedVertices = std::move(_removedVertices);
    ObjPtr<Set> removedEdges = std::move(_removedEdges);
    if (!insertedVertices->isEmpty() || !removedVertices->isEmpty() || !insertedEdges->isEmpty() ||
        !removedEdges->isEmpty())
        graphDidChange(insertedVertices.get(), removedVertices.get(), insertedEdges.get(), removedEdges.get());
}

void Graph::forgetCachedAnswers() const
{
    _connections.clear();
    _cycleFlag.reset();
    dropArrays();
}

void Graph::dropArrays() const
{
    // Freed after the lock is let go.
    std::shared_ptr<const GraphArrays> dropped;
    std::shared_ptr<const GraphAdjacency> droppedAdjacency;
    // Declared after the two pointers, so it is destroyed before them. Whoever still shares the
    // old arrays keeps them; the graph merely lets go of its own share.
    std::lock_guard<std::mutex> lock(_arraysLock);
    dropped.swap(_arrays);
    droppedAdjacency.swap(_adjacency);
}

// Each change passes through here once the tables are updated. Cached answers are dropped and the
// change recorded even when reporting is off, so derived data never depends on that switch. The
// object's type must match the change, as the casts are unchecked.
void Graph::report(Change change, ZFoundation::Object* object)
{
    forgetCachedAnswers();
    if (change == Change::InsertedEdge || change == Change::RemovedEdge) {
        auto* edge = static_cast<Edge*>(object);
        _changeRecord.recordEdge(edge->source(), edge->target());
    } else {
        _changeRecord.recordVertex(static_cast<Vertex*>(object));
    }
    if (!_reportingChanges)
        return;
    if (_batchDepth > 0) {
        Set* target = nullptr;
        switch (change) {
        case Change::InsertedVertex: target = _insertedVertices.get(); break;
        case Change::RemovedVertex: target = _removedVertices.get(); break;
        case Change::InsertedEdge: target = _insertedEdges.get(); break;
        case Change::RemovedEdge: target = _removedEdges.get(); break;
        }
        // The sets exist whenever the depth is above 0: beginUpdates makes them before raising it,
        // and endUpdates lowers it before taking them away.
        target->addObject(object);
        return;
    }
    // Outside a batch the three other sets are passed as null, whereas a batch passes all four,
    // some perhaps empty. graphDidChange has to accept both.
    auto one = adopt(new Set(uint64_t(1)));
    one->addObject(object);
    Set* only = one.get();
    switch (change) {
    case Change::InsertedVertex: graphDidChange(only, nullptr, nullptr, nullptr); break;
    case Change::RemovedVertex: graphDidChange(nullptr, only, nullptr, nullptr); break;
    case Change::InsertedEdge: graphDidChange(nullptr, nullptr, only, nullptr); break;
    case Change::RemovedEdge: graphDidChange(nullptr, nullptr, nullptr, only); break;
    }
}

} // namespace ZDatabase
