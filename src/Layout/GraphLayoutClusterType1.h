#pragma once
// A chain: its members one below the other, 55 points apart, each placed so
// that its top anchor sits exactly under the previous member's bottom
// anchor; each link is a straight line between the two.

#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayoutOrderedCluster.h"

class GraphLayoutClusterType1 : public GraphLayoutOrderedCluster {
public:
    static constexpr double kGap = 55.0;

    explicit GraphLayoutClusterType1(ZDatabase::ClusterType1* cluster) : GraphLayoutOrderedCluster(cluster) {}

    const GraphLayoutGenericVertex* anchorItemTop() const override;
    const GraphLayoutGenericVertex* anchorItemBottom() const override;

    void performLayout() override;
    void layoutEdges();
};
