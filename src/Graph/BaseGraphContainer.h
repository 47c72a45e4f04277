#pragma once
// A graph container with its own tables of vertices and edges, filled by two
// operations that subclasses supply. A reload fills fresh tables and swaps
// them in only when they differ, so observers hear of real changes only. On
// a database reset it empties at will-reset and reloads in full at did-reset.

#include "Graph/Graph.h"
#include "Graph/GraphContainer.h"
#include "Graph/VertexEdgeTables.h"

#include <vector>

namespace ZDatabase {

class BaseGraphContainer : public GraphContainer {
    ZF_CLASS(BaseGraphContainer)
public:
    using VertexMap = VertexTable;
    // Edge key (Edge::key) to edge.
    using EdgeMap = EdgeKeyTable;
    enum ReloadFlags : unsigned { ReloadVertices = 1, ReloadEdges = 2, ReloadAll = 3 };

    // GraphContainer::initWithGraph, a full reload, then (with a database)
    // invalidate at will-reset and refresh at did-reset. Subclasses call it
    // from their init once their fill operations can run.
    BaseGraphContainer* initWithGraph(Graph* graph);

    // GraphContainer: no sections of its own, one per key after a rebuild.
    bool containsEdge(const Edge* edge) const override;
    bool supportsSectioning() const override { return false; }
    uint64_t sectionsCount() const override { return sectionKeys().count(); }
    // -1 (0) past the last section.
    int64_t sectionKeyAtIndex(uint64_t index) const override;
    uint64_t verticesCountInSection(uint64_t index) const override;
    ZFoundation::String* titleForSectionKey(int64_t key) const override { return nullptr; }
    int64_t sectionKeyForVertex(const Vertex* vertex) const override { return -1; }
    int compareSectionKeys(int64_t a, int64_t b) const override { return 0; }

    // IGraph, from the container's tables. The edge Sets and first edges are
    // not kept: null.
    uint64_t vertexCount() const override { return _vertices.count(); }
    Vertex* vertexWithId(int64_t identifier) const override { return _vertices.valueForKey(identifier); }
    VertexIterator* vertexIterator() const override { return new VertexMap::Iterator(_vertices); }
    uint64_t edgeCount() const override { return _edges.count(); }
    EdgeIterator* edgeIterator() const override { return new EdgeMap::Iterator(_edges); }
    Edge* edgeWithForeignID(ForeignID key) const override { return _edges.valueForKey(key); }
    bool hasIncomingEdges(const Vertex* vertex) const override { return _incoming.has(vertex); }
    uint64_t incomingEdgesCount(const Vertex* vertex) const override { return _incoming.count(vertex); }
    bool hasOutgoingEdges(const Vertex* vertex) const override { return _outgoing.has(vertex); }
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override { return _outgoing.count(vertex); }
    ZFoundation::Set* incomingEdges(const Vertex*) const override { return nullptr; }
    ZFoundation::Set* outgoingEdges(const Vertex*) const override { return nullptr; }
    Edge* firstIncomingEdge(const Vertex*) const override { return nullptr; }
    Edge* firstOutgoingEdge(const Vertex*) const override { return nullptr; }
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override { return _outgoing.newIterator(vertex); }
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override { return _incoming.newIterator(vertex); }
    bool areConnected(const Vertex* a, const Vertex* b) const override;

    // Refills the vertices and/or the edges (flags); rebuilds the sections
    // when the vertices changed and posts one structure change when anything
    // changed. True when anything changed.
    virtual bool reload(unsigned flags);
    // Empties everything, sections included; posts nothing.
    virtual void clear();
    // Enter every vertex (edge) that belongs to the container into the empty
    // map, under its identifier (its key).
    virtual void fillVertices(VertexMap& vertices) = 0;
    virtual void fillEdges(EdgeMap& edges) = 0;
    // During a commit's delivery: a vertex's row was updated by it with
    // columns that acceptsChangedColumns takes.
    virtual bool hasUpdatedVertices();
    // The committed changed column names of a row (may be null).
    virtual bool acceptsChangedColumns(const ZFoundation::Set* columns) { return true; }
    // The will-reset handler: clear.
    virtual void invalidate() { clear(); }
    // The did-reset handler: a full reload, the sections, then both the
    // structure and the content change.
    virtual void refresh();
    // While the structure change of a reload or of changes applied in place
    // is posted: the vertices that left and came with it (true); false at
    // any other time, and after the tables were emptied (clear) since the
    // last structure change.
    bool vertexChangesOfChange(std::vector<Vertex*>& left, std::vector<Vertex*>& came) const;
    // The same with the edges.
    bool structureChanges(GraphStructureChanges& changes) const override;

    ~BaseGraphContainer() override;

protected:
    BaseGraphContainer() = default;
    void free() override;

    // A commit applied without filling everything again: the operations
    // below change the tables, finishChanges then rebuilds the sections when
    // vertices changed (unless `sectionsKept`: the caller changed them with
    // the vertices) and posts one structure change, as reload does.
    // Fills the vertices afresh and takes over the difference: what left
    // (held for the caller) and what came. True when anything changed.
    bool takeFreshVertices(std::vector<ZFoundation::ObjPtr<Vertex>>& left, std::vector<Vertex*>& came);
    // Takes or drops one vertex; true when the tables changed.
    bool insertVertex(Vertex* vertex);
    bool removeVertex(Vertex* vertex);
    // The vertex is this container's (the one under its identifier).
    bool holdsVertex(const Vertex* vertex) const { return vertex && _vertices.valueForKey(vertex->identifier()) == vertex; }
    // Takes the edge unless an edge under its key is held; true when taken.
    bool insertEdge(Edge* edge);
    // Drops the edge when it is the one held under its key; true when dropped.
    bool removeEdge(Edge* edge);
    // The held edges of the vertex, both sides.
    void appendEdgesOf(const Vertex* vertex, std::vector<Edge*>& edges) const;
    void finishChanges(bool verticesChanged, bool edgesChanged, bool sectionsKept = false);
    // Fills the edges afresh and takes over the difference; posts nothing.
    bool refillEdges();
    // The vertices (edges) fillVertices (fillEdges) would enter, in the
    // order it enters them, for a subclass that can list them; false (the
    // fill operation is used) otherwise. Lists fill empty tables.
    virtual bool listVertices(std::vector<Vertex*>& vertices) { return false; }
    virtual bool listEdges(std::vector<Edge*>& edges) { return false; }
    // Enter each vertex (edge) under its identifier (key), in turn: of two
    // under one key, the later takes the earlier's place.
    static void enterVertices(VertexMap& map, const std::vector<Vertex*>& vertices);
    static void enterEdges(EdgeMap& map, const std::vector<Edge*>& edges);

private:
    // Enter listed vertices (edges) into the empty tables as a reload
    // would; false (tables left empty) when two of them share a key.
    bool takeListedVertices(const std::vector<Vertex*>& listed);
    bool takeListedEdges(const std::vector<Edge*>& listed);
    void databaseWillReset(ZFoundation::Notification*, void*) { invalidate(); }
    void databaseDidReset(ZFoundation::Notification*, void*);

    // Posts the structure change with the vertex changes readable, then
    // forgets them.
    void postStructureChangeWithVertexChanges(bool changed);

    // The vertices and edges that left and came since the last structure
    // change; lost when the tables were emptied meanwhile.
    std::vector<ZFoundation::ObjPtr<Vertex>> _leftVertices;
    std::vector<ZFoundation::ObjPtr<Vertex>> _cameVertices;
    std::vector<ZFoundation::ObjPtr<Edge>> _leftEdges;
    std::vector<ZFoundation::ObjPtr<Edge>> _cameEdges;
    bool _changesLost = false;
    bool _vertexChangesKnown = false;
    VertexMap _vertices{10240};
    EdgeMap _edges{10240};
    VertexEdgeTables _incoming;
    VertexEdgeTables _outgoing;
    bool _observingResets = false;
};

} // namespace ZDatabase
