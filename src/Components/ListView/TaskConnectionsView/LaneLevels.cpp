#include "Components/ListView/TaskConnectionsView/LaneLevels.h"

#include "Components/ListView/TaskConnectionsView/HlpGraph.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

struct RowSpan {
    int64_t top;
    int64_t bottom;
    explicit RowSpan(const ConnectionLayout& link)
        : top(std::min(link.from(), link.to())), bottom(std::max(link.from(), link.to()))
    {
    }
    int64_t length() const { return bottom - top; }
    bool contains(const RowSpan& other) const { return other.top >= top && other.bottom <= bottom; }
    bool strictlyInside(int64_t row) const { return top < row && row < bottom; }
};

} // namespace

LaneEdge laneEdgeBetween(const ConnectionLayout& first, const ConnectionLayout& second, size_t firstPosition,
                         size_t secondPosition)
{
    RowSpan x(first), y(second);
    // The later in lane order runs nearer the rows.
    LaneEdge byLaneOrder = secondPosition < firstPosition ? LaneEdge::FirstNearer : LaneEdge::SecondNearer;
    bool xInY = y.contains(x), yInX = x.contains(y);
    if (xInY && yInX)
        return byLaneOrder;
    if (yInX)
        return LaneEdge::SecondNearer;
    if (xInY)
        return LaneEdge::FirstNearer;
    if (!x.strictlyInside(y.top) && !x.strictlyInside(y.bottom))
        return LaneEdge::None;
    if (x.length() != y.length())
        return x.length() < y.length() ? LaneEdge::FirstNearer : LaneEdge::SecondNearer;
    return byLaneOrder;
}

void assignLaneLevels(const std::vector<ConnectionLayoutRef>& links, const std::vector<ConnectionLayoutRef>& laneOrder)
{
    HlpGraph graph(links);
    std::vector<ConnectionLayoutRef> vertices = graph.vertices();
    size_t n = vertices.size();

    ConnectionLayoutMap<size_t> positions;
    for (size_t i = 0; i < laneOrder.size(); ++i)
        positions.emplace(laneOrder[i], i); // the first equal one keeps its place
    std::vector<size_t> position(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (auto found = positions.find(vertices[i]); found != positions.end())
            position[i] = found->second;

    // The rule answers the same for both roles of a pair: one visit each.
    // Taken by their top rows, a link can only be ordered with the links
    // that start above its bottom row; the others meet it at most at a row.
    std::vector<size_t> byTop(n);
    for (size_t i = 0; i < n; ++i)
        byTop[i] = i;
    std::sort(byTop.begin(), byTop.end(),
              [&](size_t a, size_t b) { return RowSpan(*vertices[a]).top < RowSpan(*vertices[b]).top; });
    for (size_t a = 0; a < n; ++a) {
        size_t i = byTop[a];
        int64_t bottom = RowSpan(*vertices[i]).bottom;
        for (size_t b = a + 1; b < n && RowSpan(*vertices[byTop[b]]).top < bottom; ++b) {
            size_t j = byTop[b];
            switch (laneEdgeBetween(*vertices[i], *vertices[j], position[i], position[j])) {
            case LaneEdge::FirstNearer: graph.addEdge(i, j); break;
            case LaneEdge::SecondNearer: graph.addEdge(j, i); break;
            case LaneEdge::None: break;
            }
        }
    }

    double level = 0;
    while (graph.verticesCount() != 0) {
        std::vector<ConnectionLayoutRef> sources = graph.sources();
        if (sources.empty()) // no cycle arises from the rule; never loop on one
            sources = graph.vertices();
        for (const ConnectionLayoutRef& link : sources)
            link->setLevel(level);
        graph.remove(sources);
        level += 1;
    }
    // Links equal to an earlier one share its lane.
    for (const ConnectionLayoutRef& link : links)
        if (size_t v = graph.indexOf(link); v != HlpGraph::npos && link != vertices[v])
            link->setLevel(vertices[v]->level());
}
