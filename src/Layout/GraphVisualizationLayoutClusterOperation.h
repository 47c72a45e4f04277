#pragma once
// Lays out components that reduced to one cluster each: per component a tree
// of cluster layouts mirroring the cluster tree (one layout per cluster, task
// leaves from the fill), sized from the leaves up, filed as one cluster
// group. Components are laid out and filed in the order given.

#include "Foundation/Object.h"
#include "Graph/GraphSnapshot.h"
#include "Layout/GraphLayoutGenericVertex.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ZDatabase {
class Cluster;
class ClusterType5;
}
class Clusterizer;
class GraphLayout;
class GraphLayoutCluster;
class GraphLayoutContext;

class GraphVisualizationLayoutClusterOperation : public Platform::Operation {
public:
    using Ptr = GraphLayoutGenericVertex::Ptr;
    using EdgePtr = GraphLayoutGenericVertex::EdgePtr;

    // A component's root cluster; the clusterizer keeps the working graph
    // the cluster tree lives in.
    struct Tree {
        ZFoundation::ObjPtr<ZDatabase::Cluster> cluster;
        ZFoundation::ObjPtr<ZDatabase::GraphSnapshot> component;
        std::shared_ptr<Clusterizer> clusterizer;
    };
    using Trees = std::vector<Tree>;

    GraphVisualizationLayoutClusterOperation(Trees trees, std::shared_ptr<GraphLayout> layout,
                                             std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex);
    ~GraphVisualizationLayoutClusterOperation() override;

    // Null for a null cluster or one of no known type.
    std::shared_ptr<GraphLayoutCluster> layoutForCluster(ZDatabase::Cluster* cluster);
    // A cluster's layout (made once), or the fill's layout of the task of
    // the component being laid out.
    Ptr layoutForVertex(ZDatabase::Vertex* vertex);
    // The layout of the task link a cluster edge stands for.
    EdgePtr layoutForEdge(ZDatabase::Edge* edge);
    // Sizes the tree under `root`, children before parents, each node once.
    static void processCluster(const Ptr& root);
    // A free-standing path reads from its earlier-created end.
    bool readInReverseDirectionInCluster(ZDatabase::ClusterType5* cluster);

protected:
    void main() override;

private:
    void layOutTrees();
    void addMembers(ZDatabase::Cluster* cluster, GraphLayoutCluster& layout);

    Trees _trees;
    const ZDatabase::GraphSnapshot* _component = nullptr; // of the tree being laid out
    std::shared_ptr<GraphLayout> _layout;
    std::weak_ptr<GraphLayoutContext> _context;
    uint64_t _sectionIndex;
    std::unordered_map<const ZDatabase::Cluster*, std::shared_ptr<GraphLayoutCluster>> _clusterLayouts;
};
