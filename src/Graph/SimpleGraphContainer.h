#pragma once
// A fixed sub-graph made from given vertex and edge tables (the layout makes
// one per weakly connected component). It keeps no tie to the tables it was
// made from and never changes; it answers outgoing edges through an
// optimisation cache and nothing about incoming ones (the counts are all
// bits set), which is what the cycle test needs.

#include "Graph/GraphContainer.h"
#include "Graph/GraphOptimizationCache.h"

#include <memory>

namespace ZDatabase {

class Graph;

class SimpleGraphContainer : public GraphContainer {
    ZF_CLASS(SimpleGraphContainer)
public:
    using VertexMap = ZFoundation::MapFixedToTObject<long long, Vertex>;
    using EdgeTable = ZFoundation::HashTableTObject<Edge>;

    SimpleGraphContainer() = default;

    // GraphContainer::initWithGraph; then every vertex under its identifier,
    // every edge, and the cache over them.
    SimpleGraphContainer* initWithSubgraph(Graph* graph, const ZFoundation::HashTableTObject<Vertex>& vertices,
                                           const EdgeTable& edges);

    bool containsEdge(const Edge*) const override { return false; }
    bool supportsSectioning() const override { return false; }
    uint64_t sectionsCount() const override { return 0; }
    int64_t sectionKeyAtIndex(uint64_t) const override { return -1; }
    uint64_t verticesCountInSection(uint64_t) const override { return 0; }
    ZFoundation::String* titleForSectionKey(int64_t) const override { return nullptr; }
    int64_t sectionKeyForVertex(const Vertex*) const override { return -1; }
    int compareSectionKeys(int64_t, int64_t) const override { return 0; }

    uint64_t vertexCount() const override { return _vertices.count(); }
    VertexIterator* vertexIterator() const override { return new VertexMap::Iterator(_vertices); }
    Vertex* vertexWithId(int64_t identifier) const override { return _vertices.valueForKey(identifier); }
    uint64_t edgeCount() const override { return _edges.count(); }
    EdgeIterator* edgeIterator() const override { return new EdgeTable::Iterator(_edges); }
    Edge* edgeWithForeignID(ForeignID) const override { return nullptr; }
    bool hasIncomingEdges(const Vertex*) const override { return false; }
    uint64_t incomingEdgesCount(const Vertex*) const override { return UINT64_MAX; }
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex*) const override { return UINT64_MAX; }
    ZFoundation::Set* incomingEdges(const Vertex*) const override { return nullptr; }
    // A new Set of the vertex's outgoing edges, empty when it has none.
    ZFoundation::Set* outgoingEdges(const Vertex* vertex) const override;
    Edge* firstIncomingEdge(const Vertex*) const override { return nullptr; }
    Edge* firstOutgoingEdge(const Vertex*) const override { return nullptr; }
    EdgeIterator* outgoingEdgesIterator(const Vertex*) const override { return nullptr; }
    EdgeIterator* incomingEdgesIterator(const Vertex*) const override { return nullptr; }
    bool areConnected(const Vertex*, const Vertex*) const override { return false; }

    // The fixed sub-graph has nothing to reload.
    virtual bool reload(unsigned) { return false; }
    virtual void clear() {}

    ~SimpleGraphContainer() override;

private:
    VertexMap _vertices{10240};
    EdgeTable _edges{14336};
    std::unique_ptr<GraphOptimizationCache> _cache;
};

} // namespace ZDatabase
