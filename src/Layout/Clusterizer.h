#pragma once
// Reduces one weakly connected, acyclic component to a tree of clusters.
//
// The clusterizer works on its own copy of the component, the working graph:
// a copy of every vertex (same identifier, same values) and a plain Edge per
// edge. Each step finds one kind of pattern and replaces every occurrence it
// accepts by one cluster vertex; it answers whether the graph changed. The
// caller steps until false: when one vertex is left (and the first step
// succeeded) it is the root of the cluster tree.
//
// Step order: isolated vertices (first step only, and then alone), chains
// with pair chains, parallel vertices, common successor, common predecessor,
// directed paths; the first reduction that inserts anything ends the step.
// The four before the paths work on the step's single-connection records.
//
// Clusters get the identifiers -1, -2, ... in insertion order over the whole
// run. Inserting a cluster replaces the entry's incoming and the exit's
// outgoing edges from outside by ClusterEdges and takes every member out of
// the graph (the member's owning graph becomes the cluster); the reductions
// accept only groups where that loses no edge.
//
// Every walk is a loop: chain length and nesting depth never deepen the stack.

#include "Foundation/Object.h"
#include "Layout/DirectedPathComponent.h"
#include "Layout/SingleConnectionVertex.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ZDatabase {
class Cluster;
class Graph;
class GraphPath;
class IGraph;
} // namespace ZDatabase

class Clusterizer {
public:
    using Records = ZDatabase::HashTableSingleConnectionVertex;

    // Copies the component (only read) into the working graph.
    explicit Clusterizer(const ZDatabase::IGraph* component);
    Clusterizer(const Clusterizer&) = delete;
    Clusterizer& operator=(const Clusterizer&) = delete;
    ~Clusterizer();

    // One step; true when the working graph changed.
    bool step();
    // Borrowed.
    ZDatabase::Graph* workingGraph() const { return _graph.get(); }
    int32_t stepCount() const { return _stepCount; }
    int64_t nextClusterId() const { return _nextClusterId; }

    // Puts a complete cluster, whose members are all in the working graph,
    // in their place.
    void insertCluster(ZDatabase::Cluster* cluster);

    // Each answers true when it inserted at least one cluster.
    bool reduceIsolatedVertices();
    bool reduceChains(const Records& records);
    bool reduceParallelVertices(const Records& records);
    bool reduceCommonSuccessor(const Records& records);
    bool reduceCommonPredecessor(const Records& records);
    bool reduceDirectedPaths();

    // New table (the caller's) of the walks' starting points.
    ZDatabase::HashTableDirectedPathComponent* findDirectedPathStarts() const;

private:
    struct PathCandidate;
    using VertexSet = std::unordered_set<const ZDatabase::Vertex*>;

    // A new cluster of the class made by the working graph (the caller's).
    template <class T>
    T* newCluster() const;
    void giveNextClusterId(ZDatabase::Cluster* cluster);
    bool inGraph(const ZDatabase::Vertex* vertex) const;
    // The vertex's edges in the working graph (held), incoming ones first.
    std::vector<ZFoundation::ObjPtr<ZDatabase::Edge>> edgesOf(const ZDatabase::Vertex* vertex, bool incoming,
                                                              bool outgoing) const;
    void removeWithEdges(ZDatabase::Vertex* vertex);

    // The chain from `start` to `end` over first outgoing edges, as a chain
    // cluster; false when the walk does not reach `end`.
    bool insertChain(ZDatabase::Vertex* start, ZDatabase::Vertex* end);
    bool insertPairChains();

    // Groups the records `takes` accepts by KeyPolicy and hands each group
    // of two or more to `make`, in the map's order (ClusterizerFans.cpp).
    template <class KeyPolicy, class Takes, class Make>
    bool reduceGroups(const Records& records, Takes takes, Make make);
    // The fans: FanType around a common successor or predecessor.
    template <class FanType, class KeyPolicy>
    bool reduceFan(const Records& records, bool rootIsSuccessor);

    // Walks from the starting point; true when the path is a candidate
    // (its contraction not yet checked).
    bool walkPath(const ZDatabase::DirectedPathComponent& start, PathCandidate& candidate) const;
    // The edge count of the walk from each start, in one pass over the
    // runs of two-edge vertices.
    std::vector<uint64_t> walkLengths(const std::vector<ZDatabase::DirectedPathComponent>& starts) const;
    // The candidates of the walks from starts[positions] (all one length),
    // with the free ones, in insertion order, in `chosen`.
    std::vector<std::unique_ptr<PathCandidate>>
    sizeCandidates(const std::vector<ZDatabase::DirectedPathComponent>& starts, const std::vector<size_t>& positions,
                   std::vector<PathCandidate*>& chosen) const;
    // Whether contracting the path into a cluster identified by
    // `clusterId` makes no edge to or from itself and no vertex joined to it
    // both ways.
    bool checkPathContraction(const ZDatabase::Vertex* first, const ZDatabase::Vertex* last,
                              const ZDatabase::GraphPath* path, const VertexSet& pathVertices,
                              int64_t clusterId) const;
    // Inserts the chosen candidates in order, each after the first only when
    // its contraction is still clean in the graph as it is then.
    bool insertPathClusters(const std::vector<PathCandidate*>& chosen);

    ZFoundation::ObjPtr<ZDatabase::Graph> _graph;
    int32_t _stepCount = 0;
    int64_t _nextClusterId = -1;
};
