#pragma once
// The concrete directed graph: vertices by identifier, edges by ForeignID
// key, and per-vertex incoming and outgoing edge tables. A graph is made by
// its class object and then initInMemory.
//
// Changes. createVertex / createEdge make vertices and edges (not yet in the
// graph); addVertex, addEdge, removeVertex, removeEdge change it. Each change
// is reported through graphDidChange: at once (one Set of one member), or,
// inside beginUpdates / endUpdates (which nest), once when the outermost
// batch ends, with four Sets (inserted vertices, removed vertices, inserted
// edges, removed edges). Every change, reported or not, forgets the cached
// reachability answers and the cached cycle answer.
//
// Orderings. sourceVertices, topologicalOrder and topologicalLevels run in
// O(V + E), the last two on an array snapshot of the graph (GraphArrays),
// without a working copy and without reports. topologicalOrder yields the
// order of Kahn's algorithm run on an in-memory copy of the graph with its
// ready vertices in a Set taken by Set::popObject: the ready vertex with the
// highest hash modulo 14336 first (a stored vertex counting as hash 0),
// among equals the one queued last; a vertex's outgoing edges taken in the
// order a Set of the copy's edges yields them. Vertices on a cycle, and every
// vertex reachable from one, are in neither ordering; edges whose ends are
// not both vertices of the graph do not count.

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/FoundationClass.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"
#include "Foundation/Set.h"
#include "Graph/GraphConnectionsCache.h"
#include "Graph/IGraph.h"
#include "Graph/VertexEdgeTables.h"

#include <initializer_list>
#include <optional>

namespace ZDatabase {

class Database;
class VertexDBData;

using VertexTable = ZFoundation::MapFixedToTObject<long long, Vertex>;
using EdgeKeyTable = ZFoundation::Map<ZFoundation::ForeignIDCallbacks, ZFoundation::ObjectCallbacks<Edge>>;
using VertexHashTable = ZFoundation::HashTableTObject<Vertex>;

class Graph : public ZFoundation::Object, public IGraph {
    ZF_CLASS(Graph)
public:
    Graph();

    // Makes the key index and turns change reporting on.
    Graph* initInMemory();

    // A new in-memory graph of this class with a copy of every vertex (values
    // only when asked) and a plain Edge under the same key for every edge
    // whose ends are both in the graph. Reports one batch on the copy.
    virtual Graph* copy(bool withValues) const;
    // Same counts, and every vertex and edge here has one with the same
    // content there (identifiers, values, edge class and ends).
    virtual bool isEqualToGraph(const Graph* other) const;

    bool isEmpty() const override;
    uint64_t vertexCount() const override;
    VertexIterator* vertexIterator() const override;
    Vertex* vertexWithId(int64_t identifier) const override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID key) const override;
    // The vertex indexed under `value` for the index key, or null.
    virtual Vertex* vertexForKey(ZFoundation::Object* key, ZFoundation::Object* value) const;
    bool hasIncomingEdges(const Vertex* vertex) const override;
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    ZFoundation::Set* incomingEdges(const Vertex* vertex) const override;
    ZFoundation::Set* outgoingEdges(const Vertex* vertex) const override;
    Edge* firstIncomingEdge(const Vertex* vertex) const override;
    Edge* firstOutgoingEdge(const Vertex* vertex) const override;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;
    bool areConnected(const Vertex* a, const Vertex* b) const override;

    // The change report; the Sets are borrowed for the call. Graph's forgets
    // the reachability answers; overrides call it first.
    virtual void graphDidChange(ZFoundation::Set* insertedVertices, ZFoundation::Set* removedVertices,
                                ZFoundation::Set* insertedEdges, ZFoundation::Set* removedEdges);
    // The class of the vertices this graph makes by default.
    virtual const ZFoundation::FoundationClass* defaultVertexClass() const;

    // A new vertex of the class (null unless it makes a Vertex). With a row,
    // the vertex is bound to it and takes its rowid; without, it is numbered
    // 1, 2, 3, ... by this graph. Not yet in the graph; the caller owns it.
    Vertex* createVertex(const ZFoundation::FoundationClass* vertexClass, VertexDBData* row = nullptr);
    // A new edge of the class between the two vertices (null unless it makes
    // an Edge). Not yet in the graph; the caller owns it.
    Edge* createEdge(const ZFoundation::FoundationClass* edgeClass, Vertex* source, Vertex* target);

    // Enters the vertex under its identifier (replacing one already there).
    void addVertex(Vertex* vertex);
    void addVertices(std::initializer_list<Vertex*> vertices);
    // Enters the edge under its key (replacing one already there) and in its
    // ends' tables.
    void addEdge(Edge* edge);
    // With edges, its edges go first (incoming, then outgoing); without, they
    // stay in the graph.
    void removeVertex(Vertex* vertex, bool withEdges);
    // Removes every vertex the iterator yields, with its edges.
    void removeVertices(VertexIterator& vertices);
    void removeEdge(Edge* edge);
    void removeEdges(EdgeIterator& edges);
    void beginUpdates();
    // Ignored without an open batch.
    void endUpdates();
    bool isReportingChanges() const { return _reportingChanges; }
    // The database the graph mirrors, or null for an in-memory graph.
    Database* database() const { return _database.get(); }
    void setReportingChanges(bool on) { _reportingChanges = on; }

    // New Set of the vertices that are the target of no edge.
    ZFoundation::Set* sourceVertices() const;
    // New Set of the vertices joined to the vertex by an edge either way.
    ZFoundation::Set* neighbours(const Vertex* vertex) const;
    // New Array of the vertices in dependency order.
    ZFoundation::Array* topologicalOrder() const;
    // New Array of Sets: the sources, then the vertices whose predecessors
    // are all in earlier levels, and so on.
    ZFoundation::Array* topologicalLevels() const;
    // Whether a directed path leads from `from` to `to` whose vertices
    // between them are not in `avoid` (may be null). A vertex reaches itself.
    bool isReachable(const Vertex* from, const Vertex* to, const VertexHashTable* avoid) const;
    // New Set of the edges whose target stays reachable from their source
    // without them.
    ZFoundation::Set* transitiveEdges() const;
    // Whether the graph has a directed cycle; cached until the next change.
    bool containsCycle() const;

    // Public so that class objects can make graphs; release, never delete.
    ~Graph() override;

private:
    enum class Change { InsertedVertex, RemovedVertex, InsertedEdge, RemovedEdge };
    void report(Change change, ZFoundation::Object* object);
    void forgetCachedAnswers() const;
    void detachFromEnds(Edge* edge);

    ZFoundation::ObjPtr<Database> _database;
    VertexTable _vertices{10240};
    EdgeKeyTable _edges{10240};
    VertexEdgeTables _incoming;
    VertexEdgeTables _outgoing;
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _keyIndex;
    mutable std::optional<bool> _cycleFlag;
    int64_t _nextIdentifier = 1;
    bool _reportingChanges = false;
    int64_t _batchDepth = 0;
    ZFoundation::ObjPtr<ZFoundation::Set> _insertedVertices;
    ZFoundation::ObjPtr<ZFoundation::Set> _insertedEdges;
    ZFoundation::ObjPtr<ZFoundation::Set> _removedVertices;
    ZFoundation::ObjPtr<ZFoundation::Set> _removedEdges;
    mutable GraphConnectionsCache _connections;
};

} // namespace ZDatabase
