#pragma once
// The two fans: members that all lead into one root (fan-in, type 3: root
// at the bottom) or all follow one root (fan-out, type 4: root on top). The
// members stand in two columns, the first half (oldest first) on the left,
// right sides `half` left of the root's axis, the rest on the right; with an
// odd number of members the youngest stands on the axis. Every link runs
// in its own vertical lane between the columns, 8 apart, and bends into the
// member's inner side with a quarter circle; the lowest member of a column
// (fan-in) or the highest (fan-out) takes the outermost lane, so the links
// nest without crossing.

#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayoutCluster.h"

class GraphLayoutClusterFan : public GraphLayoutCluster {
public:
    static constexpr double kRootGap = 65.0;
    static constexpr double kMemberGap = 30.0;

    const Ptr& rootLayout() const { return _rootLayout; }
    void setRootLayout(Ptr root) { _rootLayout = std::move(root); }

    void performLayout() override;
    // Sets the path of every child link; `centre` is the member on the axis
    // or null, `members` the members oldest first.
    virtual void layoutEdgesWith(const Ptr& centre, const std::vector<Ptr>& members) = 0;

protected:
    explicit GraphLayoutClusterFan(ZDatabase::Cluster* cluster) : GraphLayoutCluster(cluster) {}

    // What both layouts derive from the member count n (the root included).
    struct Columns {
        long n = 0;
        long perColumn = 0; // pc
        double half = 0;
        long lastColumnMember = 0; // K
        long laneBase = 0; // R
        // x of the leftmost lane and of the axis member's lane, given the axis.
        double leftLane(double axis) const { return axis - 4.0 * double(n - 2); }
        double middleLane(double axis) const { return leftLane(axis) + kLaneGap * double(perColumn); }
        // The lane of the member at position p of a column.
        double lane(double axis, long p) const
        {
            return leftLane(axis) + kLaneGap * double(p < perColumn ? p : laneBase - p);
        }
    };
    Columns columns(bool hasCentre) const;
    // The members oldest first without the root, and the axis member.
    std::vector<Ptr> members() const;
    Ptr centreOf(const std::vector<Ptr>& members) const;
    // Places root and members in the fan's coordinates; answers its size.
    virtual Kit::Size placeChildren(const Ptr& centre, const std::vector<Ptr>& members) = 0;

private:
    Ptr _rootLayout;
};

class GraphLayoutClusterType3 : public GraphLayoutClusterFan {
public:
    explicit GraphLayoutClusterType3(ZDatabase::ClusterType3* cluster) : GraphLayoutClusterFan(cluster) {}
    const GraphLayoutGenericVertex* anchorItemTop() const override { return nullptr; }
    const GraphLayoutGenericVertex* anchorItemBottom() const override;
    const GraphLayoutGenericVertex* output() const override { return exitLayout(); }
    void layoutEdgesWith(const Ptr& centre, const std::vector<Ptr>& members) override;

protected:
    Kit::Size placeChildren(const Ptr& centre, const std::vector<Ptr>& members) override;
};

class GraphLayoutClusterType4 : public GraphLayoutClusterFan {
public:
    explicit GraphLayoutClusterType4(ZDatabase::ClusterType4* cluster) : GraphLayoutClusterFan(cluster) {}
    const GraphLayoutGenericVertex* anchorItemTop() const override;
    const GraphLayoutGenericVertex* anchorItemBottom() const override { return nullptr; }
    const GraphLayoutGenericVertex* input() const override { return entryLayout(); }
    void layoutEdgesWith(const Ptr& centre, const std::vector<Ptr>& members) override;
    // Adds dx to the x of every child's origin.
    void offsetChildrenByDelta(double dx);

protected:
    Kit::Size placeChildren(const Ptr& centre, const std::vector<Ptr>& members) override;
};
