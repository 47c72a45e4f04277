#pragma once
// The base of the cluster layouts: a vertex layout that holds its cluster's
// member layouts as children, places them in its own coordinates, draws its
// child links and takes the size they cover. Its parent treats it as one
// big vertex whose anchors are those of chosen inner task layouts
// (anchorItemTop / anchorItemBottom); its own anchor offsets, and the input
// or output of a type without that side, are never asked for: asking is a
// programming error that stops the program.
//
// Link paths are built in the cluster layout's coordinates; elbows are
// quarter circles of radius 10 and parallel lanes are 8 apart.

#include "Graph/Edge.h"
#include "Layout/Cluster.h"
#include "Layout/GraphLayoutGenericVertex.h"
#include "Platform/Kit/BezierPath.h"

#include <unordered_map>

class GraphLayoutCluster : public GraphLayoutGenericVertex {
public:
    static constexpr double kElbowRadius = 10.0;
    static constexpr double kLaneGap = 8.0;

    ZDatabase::Cluster* cluster() const { return _cluster.get(); }
    ZDatabase::Vertex* vertex() const override { return _cluster.get(); }

    double anchorTop() const override;
    double anchorLeft() const override;
    double anchorBottom() const override;
    double anchorRight() const override;
    // The layouts of the cluster's entry and exit task (with descent).
    virtual const GraphLayoutGenericVertex* input() const;
    virtual const GraphLayoutGenericVertex* output() const;
    // "<address> (<cluster identifier>)".
    std::string description() const override;

protected:
    explicit GraphLayoutCluster(ZDatabase::Cluster* cluster);
    [[noreturn]] static void notAvailable(const char* operation);

    // The task layout filed in the result for the vertex, or null.
    const GraphLayoutGenericVertex* resultLayoutFor(const ZDatabase::Vertex* vertex) const;
    // `input` and `output` for the types that have the side.
    const GraphLayoutGenericVertex* entryLayout() const;
    const GraphLayoutGenericVertex* exitLayout() const;

    // A point on `item` converted into this layout; (0, 0) for a missing
    // item. The anchor readers answer 0 for a missing item.
    Kit::Point pointFrom(const GraphLayoutGenericVertex* item, Kit::Point point) const;
    Kit::Point pointFrom(const GraphLayoutGenericVertex* item, Kit::Point point,
                         const GraphLayoutGenericVertex* to) const;
    static double topOf(const GraphLayoutGenericVertex* item) { return item ? item->anchorTop() : 0; }
    static double bottomOf(const GraphLayoutGenericVertex* item) { return item ? item->anchorBottom() : 0; }
    static double leftOf(const GraphLayoutGenericVertex* item) { return item ? item->anchorLeft() : 0; }
    static double rightOf(const GraphLayoutGenericVertex* item) { return item ? item->anchorRight() : 0; }
    static double widthOf(const GraphLayoutGenericVertex* item) { return item ? item->width() : 0; }
    static double heightOf(const GraphLayoutGenericVertex* item) { return item ? item->height() : 0; }

    using Positions = std::unordered_map<const GraphLayoutGenericVertex*, long>;
    static Positions positionsOf(const std::vector<Ptr>& members);
    // The position of `layout` or of the member that contains it (walking
    // up its parents); -1 when none does.
    static long positionIn(const Positions& members, const GraphLayoutGenericVertex* layout);
    // A move to `start`, a quarter circle, a line to `end`.
    static std::shared_ptr<const Kit::BezierPath> elbowPath(Kit::Point start, Kit::Point center, double startAngle,
                                                            double endAngle, bool clockwise, Kit::Point end);
    static std::shared_ptr<const Kit::BezierPath> straightPath(Kit::Point start, Kit::Point end);

    using GraphLayoutGenericVertex::setRecommendedSize;

private:
    ZFoundation::ObjPtr<ZDatabase::Cluster> _cluster;
};
