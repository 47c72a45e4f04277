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
#include "Graph/GraphChangeRecord.h"
#include "Graph/GraphConnectionsCache.h"
#include "Graph/GraphMLLimits.h"
#include "Graph/IGraph.h"
#include "Graph/VertexEdgeTables.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZFoundation {
class Notification;
}

namespace ZDatabase {

class Database;
class DBObject;
class Entity;
class GraphAdjacency;
class GraphArrays;
class GraphMLDocument;
class GraphMLRowWriter;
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

    // The graph bound to a database (GraphDatabase.cpp). initWithDatabase:
    // initInMemory, retains the database, installs the registration hooks
    // (one graph per database: a later graph takes them over), loads the
    // rows and follows the database's commits and resets. Every row the
    // database creates or loads becomes a vertex or an edge, every row it
    // deletes, reverts or drops leaves the graph; a commit is one change
    // batch, at whose end new rows' vertices and edges move from their
    // temporary ids to their final ones.
    Graph* initWithDatabase(Database* database);
    // Loads every row of the vertex entities and of "edge" in one batch.
    virtual void loadFromDatabase();
    // During the database's did-commit: moves the committed new rows'
    // vertices to their stored ids now. Containers call it before they read
    // the graph, whichever of them hears the commit first; a second call
    // finds nothing left to move.
    void applyCommittedRowids();
    // During the database's did-reset: reads the rows again, once, after
    // the will-reset emptied the tables. Containers call it before they
    // read the graph, whichever of them hears the reset first.
    void loadAfterReset();
    // Vertex class name (String) to the Entity whose rows become vertices of
    // that class (borrowed); null in Graph, which then takes the rows of the
    // model's "vertex" entity as plain vertices.
    virtual const ZFoundation::Dictionary* vertexEntities() const { return nullptr; }
    // The vertex class of a row: Vertex without vertex entities, else the
    // class named by the first entry whose Entity is the row's; or null.
    const ZFoundation::FoundationClass* vertexClassForRow(const VertexDBData* row) const;
    // Empties every table without reports (the database's will-reset).
    virtual void clearTables();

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
    // Calls f(edge) for each of the vertex's outgoing (incoming) edges in the
    // order its iterator gives them, without making one. The edge tables stay
    // locked meanwhile: f must not call into the graph.
    template <class F>
    void forEachOutgoingEdge(const Vertex* vertex, F f) const
    {
        _outgoing.forEach(vertex, f);
    }
    template <class F>
    void forEachIncomingEdge(const Vertex* vertex, F f) const
    {
        _incoming.forEach(vertex, f);
    }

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
    // Bound: a new vertex gets a new unsaved row of the vertex's entity, and
    // an edge a new link row between its ends' rows (null when an end has
    // none); neither row passes through the registration hook.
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
    // Removes every vertex the iterator yields (from its start), with its
    // edges; the iterator may be one of this graph's own.
    void removeVertices(VertexIterator& vertices);
    void removeEdge(Edge* edge);
    // Removes every edge the iterator yields (from its start); it may be one
    // of this graph's own, a vertex's edge iterator included.
    void removeEdges(EdgeIterator& edges);
    void beginUpdates();
    // Ignored without an open batch.
    void endUpdates();
    bool isReportingChanges() const { return _reportingChanges; }
    // The database the graph mirrors, or null for an in-memory graph.
    Database* database() const { return _database.get(); }
    void setReportingChanges(bool on) { _reportingChanges = on; }

    // Reads a GraphML file (GraphMLImport.cpp), element by element: a vertex
    // of the default vertex class per node, with its typed properties, then
    // an edge per edge whose ends were read before it; then one commit
    // (GraphMLApply). Change reporting is off meanwhile. A file that cannot be read,
    // is larger than the limits allow, is not well-formed or has no graph
    // element adds nothing and commits nothing. On a stored graph only
    // properties naming a column of the vertex's entity, with the column's
    // type, are written; a duplicate edge is skipped; when the commit fails,
    // the import's rows are deleted again. What is skipped or refused is
    // said on standard output. True when the file was read and committed.
    // On a plain database with nothing pending, a graph of plain vertices
    // writes the rows straight into the file in one transaction and then
    // reloads (the database's reset: cached rows, the graph and containers
    // are read again); elsewhere (no database, a subclass such as the sync
    // store, other vertex classes, pending changes) it makes the objects
    // and commits them.
    virtual bool importGraphML(const ZFoundation::String* path);
    // The same for a file read before (GraphMLDocument, on any thread); the
    // path names the file for the commit and the messages.
    bool importGraphMLDocument(const ZFoundation::String* path, const GraphMLDocument& document);
    const GraphMLLimits& graphMLLimits() const { return _graphMLLimits; }
    void setGraphMLLimits(const GraphMLLimits& limits) { _graphMLLimits = limits; }
    // Saves the database's pending rows; true without a database.
    bool commit(const ZFoundation::String* path);
    // What the graph does to the objects an import made just before their
    // rows are saved (GraphMLApply); objects it makes itself go into `made`,
    // to be taken back with the rest.
    virtual void willCommitGraphMLImport(const ZFoundation::String* path,
                                         std::vector<ZFoundation::ObjPtr<DBObject>>& made)
    {
    }
    // Writes the graph as GraphML: every vertex with its values, then every
    // edge. False when the path is 1024 bytes or longer, or the file cannot
    // be made or written.
    bool exportGraphML(const ZFoundation::String* path) const;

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
    // The graph as arrays for whole-graph algorithms, with order keys and
    // each vertex's outgoing edges also in the order topologicalOrder takes
    // them. Built on first use and kept until the next change or re-keying;
    // holders keep theirs when it is dropped. Safe to call from several
    // threads while the graph does not change.
    std::shared_ptr<const GraphArrays> arrays() const;
    // The edge tables as arrays (GraphAdjacency), kept and shared as arrays() is.
    std::shared_ptr<const GraphAdjacency> adjacency() const;
    // The vertices each change touched since a generation; forgotten when
    // rows are loaded or dropped or vertices are given new identifiers.
    const GraphChangeRecord& changeRecord() const { return _changeRecord; }

    // Public so that class objects can make graphs; release, never delete.
    ~Graph() override;

protected:
    // Drops the database's hooks and observations, then deletes.
    void free() override;
    // One node of an import's document; the vertex added (borrowed), or null.
    Vertex* makeGraphMLVertex(const GraphMLDocument& document, size_t element);

private:
    // Registration hooks and notification handlers (GraphDatabase.cpp).
    static void objectRegistered(DBObject* object, void* graph);
    static void objectUnregistered(DBObject* object, void* graph);
    void installRegistrationHook();
    // Makes the row's vertex or edge unless it has one here; true when it
    // has one now.
    bool placeRow(DBObject* object);
    // Places each row in turn; `placed` receives those placed. The edges
    // enter their ends' tables together at the end, in the same order.
    void placeRows(const std::vector<ZFoundation::ObjPtr<DBObject>>& rows, std::vector<DBObject*>& placed);
    // Enters the edges awaiting their ends' tables.
    void enterAwaitingEnds();
    void databaseWillCommit(ZFoundation::Notification*, void*);
    void databaseDidCommit(ZFoundation::Notification*, void*);
    void databaseWillReset(ZFoundation::Notification*, void*)
    {
        clearTables();
        _awaitingLoadAfterReset = true;
    }
    void databaseDidReset(ZFoundation::Notification*, void*) { loadAfterReset(); }
    // Moves the vertices of one entity's rows inserted by the commit from
    // their temporary ids to their stored ones; true when one moved.
    bool rekeyVertices(Entity* entity);
    // Moves each edge of the vertex on that side to its row's current key.
    void rekeyEdges(const VertexEdgeTables& side, const Vertex* vertex);
    Entity* modelEntity(const char* name) const;

    // Import steps (GraphMLImport.cpp), run by GraphMLApply.
    friend class GraphMLApply;
    // Every node and edge of the document as rows by the writer.
    void writeGraphMLRows(const GraphMLDocument& document, GraphMLRowWriter& writer);
    // "Cannot import <path>: <why>" on standard output.
    static void tellGraphMLImportFailure(const ZFoundation::String* path, const char* why);
    // The edge added between the vertices of two nodes (either may be null), or null.
    Edge* makeGraphMLEdge(Vertex* source, Vertex* target);
    // The writer of an import's rows straight into the file, or null where
    // the import makes vertex, edge and row objects (GraphMLImport.cpp).
    std::unique_ptr<GraphMLRowWriter> graphMLRowWriter();
    // After rows were written past the objects: every cached row is dropped
    // and read again (the database's reset), without reports.
    void reloadAfterGraphMLImport();

    enum class Change { InsertedVertex, RemovedVertex, InsertedEdge, RemovedEdge };
    void report(Change change, ZFoundation::Object* object);
    void forgetCachedAnswers() const;
    void dropArrays() const;
    void detachFromEnds(Edge* edge);

    ZFoundation::ObjPtr<Database> _database;
    VertexTable _vertices{10240};
    EdgeKeyTable _edges{10240};
    VertexEdgeTables _incoming;
    VertexEdgeTables _outgoing;
    ZFoundation::ObjPtr<ZFoundation::Dictionary> _keyIndex;
    mutable std::optional<bool> _cycleFlag;
    int64_t _nextIdentifier = 1;
    // While loadFromDatabase reads an entity: the rows registered, placed
    // once the read is done, in the order they came.
    std::vector<ZFoundation::ObjPtr<DBObject>>* _hookRegistered = nullptr;
    // While placeRows runs: edges added since, not yet in their ends' tables.
    std::vector<Edge*>* _edgesAwaitingEnds = nullptr;
    GraphMLLimits _graphMLLimits;
    bool _reportingChanges = false;
    bool _awaitingLoadAfterReset = false;
    int64_t _batchDepth = 0;
    // A commit's batch is open (will-commit opened it).
    bool _commitBatchOpen = false;
    ZFoundation::ObjPtr<ZFoundation::Set> _insertedVertices;
    ZFoundation::ObjPtr<ZFoundation::Set> _insertedEdges;
    ZFoundation::ObjPtr<ZFoundation::Set> _removedVertices;
    ZFoundation::ObjPtr<ZFoundation::Set> _removedEdges;
    mutable GraphConnectionsCache _connections;
    mutable std::mutex _arraysLock;
    mutable std::shared_ptr<const GraphArrays> _arrays;
    mutable std::shared_ptr<const GraphAdjacency> _adjacency;
    // The last adjacency made and the change generation it was made at,
    // kept to make the next one from.
    mutable std::shared_ptr<const GraphAdjacency> _lastAdjacency;
    mutable uint64_t _lastAdjacencyGeneration = 0;
    GraphChangeRecord _changeRecord;
};

} // namespace ZDatabase
