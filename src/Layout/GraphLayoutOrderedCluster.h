#pragma once
// A cluster layout whose members come in a given order (a chain or a path)
// rather than by creation date: the member layouts and the link layouts
// between them, first to last. Both ends are linked from outside, so it
// answers its input and output.

#include "Layout/GraphLayoutCluster.h"
#include "Layout/GraphLayoutGenericEdge.h"

class GraphLayoutOrderedCluster : public GraphLayoutCluster {
public:
    void setOrderedVertices(std::vector<Ptr> vertices, std::vector<EdgePtr> edges)
    {
        _orderedChildren = std::move(vertices);
        _orderedEdges = std::move(edges);
    }
    std::vector<Ptr> orderedChildren() const override { return _orderedChildren; }
    const std::vector<EdgePtr>& orderedEdges() const { return _orderedEdges; }

    const GraphLayoutGenericVertex* input() const override { return entryLayout(); }
    const GraphLayoutGenericVertex* output() const override { return exitLayout(); }

protected:
    explicit GraphLayoutOrderedCluster(ZDatabase::Cluster* cluster) : GraphLayoutCluster(cluster) {}
    const std::vector<Ptr>& ordered() const { return _orderedChildren; }

private:
    std::vector<Ptr> _orderedChildren;
    std::vector<EdgePtr> _orderedEdges;
};
