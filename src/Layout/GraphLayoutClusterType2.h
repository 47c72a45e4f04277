#pragma once
// Parallel branches between one predecessor (left, at the top left) and one
// successor (right): the branches stacked 30 points apart in a middle
// column, the successor below them as far right of the middle as the
// predecessor is left of it. Each link to a branch drops from the
// predecessor's bottom in its own lane and enters the branch's left side;
// each link from a branch leaves its right side and drops into the
// successor's top in its own lane. The first branch takes the outermost
// lanes, so no two links cross.

#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayoutCluster.h"

class GraphLayoutClusterType2 : public GraphLayoutCluster {
public:
    static constexpr double kLaneInset = 25.0;
    static constexpr double kGap = 30.0;

    explicit GraphLayoutClusterType2(ZDatabase::ClusterType2* cluster) : GraphLayoutCluster(cluster) {}

    const Ptr& left() const { return _left; }
    void setLeft(Ptr left) { _left = std::move(left); }
    const Ptr& right() const { return _right; }
    void setRight(Ptr right) { _right = std::move(right); }

    const GraphLayoutGenericVertex* anchorItemTop() const override;
    const GraphLayoutGenericVertex* anchorItemBottom() const override;
    const GraphLayoutGenericVertex* input() const override { return entryLayout(); }
    const GraphLayoutGenericVertex* output() const override { return exitLayout(); }

    void performLayout() override;

private:
    Ptr _left;
    Ptr _right;
};
