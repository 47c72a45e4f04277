/*
 * Gives cluster layouts their shared tools: finding the task layouts at a cluster's entry and
 * exit, converting points between layouts, locating members and building link paths. Entry and
 * exit are looked up in the run's result, so they are null until this layout is attached to one.
 * The default anchors, input and output abort, so a derived type must override those it is asked
 * for.
 */
#include "Layout/GraphLayoutCluster.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/BezierPathUtilities.h"

#include <cstdio>
#include <cstdlib>

// The base gets no vertex of its own; vertex() is overridden to answer the cluster, which _cluster
// holds.
GraphLayoutCluster::GraphLayoutCluster(ZDatabase::Cluster* cluster)
    : GraphLayoutGenericVertex(nullptr, nullptr), _cluster(cluster)
{
}

// Never returns, which is why the readers below need no value to give back.
void GraphLayoutCluster::notAvailable(const char* operation)
{
    std::fprintf(stderr, "GraphLayoutCluster: %s is not available for this cluster type\n", operation);
    std::abort();
}

double GraphLayoutCluster::anchorTop() const { notAvailable("anchorTop"); }
double GraphLayoutCluster::anchorLeft() const { notAvailable("anchorLeft"); }
double GraphLayoutCluster::anchorBottom() const { notAvailable("anchorBottom"); }
double GraphLayoutCluster::anchorRight() const { notAvailable("anchorRight"); }
const GraphLayoutGenericVertex* GraphLayoutCluster::input() const { notAvailable("input"); }
const GraphLayoutGenericVertex* GraphLayoutCluster::output() const { notAvailable("output"); }

std::string GraphLayoutCluster::description() const
{
    return GraphLayoutGenericVertex::description() + " (" + std::to_string(_cluster ? _cluster->identifier() : 0) +
           ")";
}

const GraphLayoutGenericVertex* GraphLayoutCluster::resultLayoutFor(const ZDatabase::Vertex* vertex) const
{
    // A missing cluster, entry or exit arrives here as a null vertex and simply gives null.
    if (!vertex || !graphLayout())
        return nullptr;
    // The result keeps the layout alive for as long as this layout is read.
    return graphLayout()->vertexLayoutForVertexWithIdentifier(vertex->identifier()).get();
}

const GraphLayoutGenericVertex* GraphLayoutCluster::entryLayout() const
{
    return resultLayoutFor(_cluster ? _cluster->entryVertex(true) : nullptr);
}

const GraphLayoutGenericVertex* GraphLayoutCluster::exitLayout() const
{
    return resultLayoutFor(_cluster ? _cluster->exitVertex(true) : nullptr);
}

Kit::Point GraphLayoutCluster::pointFrom(const GraphLayoutGenericVertex* item, Kit::Point point) const
{
    return pointFrom(item, point, this);
}

Kit::Point GraphLayoutCluster::pointFrom(const GraphLayoutGenericVertex* item, Kit::Point point,
                                         const GraphLayoutGenericVertex* to) const
{
    // A missing item gives the origin, so callers can work out a path without checking each end
    // first.
    return item ? item->convertPoint(point, to) : Kit::Point{};
}

// Should a member appear twice, emplace keeps its first position.
GraphLayoutCluster::Positions GraphLayoutCluster::positionsOf(const std::vector<Ptr>& members)
{
    Positions positions;
    for (size_t i = 0; i < members.size(); ++i)
        positions.emplace(members[i].get(), long(i));
    return positions;
}

// The layout itself is tried first, then each parent in turn. With members A and B, a task nested
// two levels inside B misses twice, then finds B and gives 1.
long GraphLayoutCluster::positionIn(const Positions& members, const GraphLayoutGenericVertex* layout)
{
    for (; layout; layout = layout->parent())
        if (auto found = members.find(layout); found != members.end())
            return found->second;
    return -1;
}

// The arc always has radius kElbowRadius, so start joins it without a gap only when it lies 10
// from the center at startAngle, as (0, 10) is 10 from (10, 10).
std::shared_ptr<const Kit::BezierPath> GraphLayoutCluster::elbowPath(Kit::Point start, Kit::Point center,
                                                                     double startAngle, double endAngle,
                                                                     bool clockwise, Kit::Point end)
{
    Kit::BezierPath path = BezierPathFactory::bezierPath();
    path.moveTo(start);
    path.appendArc(center, kElbowRadius, startAngle, endAngle, clockwise);
    path.lineTo(end);
    // Handed out as shared and const, so several holders can keep one path without any of them
    // changing it.
    return std::make_shared<const Kit::BezierPath>(std::move(path));
}

std::shared_ptr<const Kit::BezierPath> GraphLayoutCluster::straightPath(Kit::Point start, Kit::Point end)
{
    Kit::BezierPath path = BezierPathFactory::bezierPath();
    path.moveTo(start);
    path.lineTo(end);
    return std::make_shared<const Kit::BezierPath>(std::move(path));
}
