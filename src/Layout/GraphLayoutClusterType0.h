#pragma once
// Isolated tasks in a grid of three columns, oldest first, 85 points apart
// across and down. Such a cluster is never linked, so it is its own anchor
// item and has no input or output.

#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayoutCluster.h"

class GraphLayoutClusterType0 : public GraphLayoutCluster {
public:
    static constexpr double kGap = 85.0;
    static constexpr int kColumns = 3;

    explicit GraphLayoutClusterType0(ZDatabase::ClusterType0* cluster) : GraphLayoutCluster(cluster) {}
    void performLayout() override;
};
