#pragma once
// A path whose links may point either way, drawn as a staircase running to
// the right: each vertex a band lower than the one before when the link
// between them points forward, a band higher when it points back. Level 0
// is bottom-aligned, the other bands top-aligned, 55 points apart; each
// vertex starts 20 right of the previous one's right edge (less its top
// anchor) but never less than 20 right of its middle. Every link drops from
// the bottom of one vertex and bends into the side of the next.
//
// Position i means element i of the ordered arrays, or element count-1-i
// when the path is read in reverse.

#include "Layout/ClusterType5.h"
#include "Layout/GraphLayoutOrderedCluster.h"

class GraphLayoutClusterType5 : public GraphLayoutOrderedCluster {
public:
    static constexpr double kBandGap = 55.0;
    static constexpr double kStep = 20.0;
    static constexpr double kLinkOffset = 5.0;

    explicit GraphLayoutClusterType5(ZDatabase::ClusterType5* cluster) : GraphLayoutOrderedCluster(cluster) {}

    bool readInReverseDirection() const { return _readInReverseDirection; }
    void setReadInReverseDirection(bool reverse) { _readInReverseDirection = reverse; }

    const Ptr& vertexAtIndex(size_t position) const;
    const EdgePtr& edgeLayoutAtIndex(size_t position) const;
    ZDatabase::Edge* edgeAtIndex(size_t position) const;
    int64_t vertexIdentifierAtIndex(size_t position) const;
    // The task at position 0 that the first link touches, or null.
    ZDatabase::Vertex* leadingVertex() const;
    // One level and y offset per vertex position.
    void determineLevels(std::vector<int32_t>& levels, std::vector<double>& offsets) const;

    // The layouts of the deep entry and exit tasks, or null.
    const GraphLayoutGenericVertex* anchorItemTop() const override;
    const GraphLayoutGenericVertex* anchorItemBottom() const override;

    void performLayout() override;
    void layoutEdges();

    // The vertex is `task` (same identifier) or a cluster holding it at any
    // depth.
    static bool touches(const ZDatabase::Vertex* vertex, const ZDatabase::Vertex* task);

private:
    size_t index(size_t position, size_t count) const
    {
        return _readInReverseDirection ? count - 1 - position : position;
    }

    bool _readInReverseDirection = false;
};
