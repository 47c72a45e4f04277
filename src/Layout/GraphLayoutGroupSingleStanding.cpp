// The row flow: k columns as many as fit (at least one), every full row
// centred with the same left offset, the short last row centred on its own;
// offsets are rounded to whole points, halves away from zero.

#include "Layout/GraphLayoutGroupSingleStanding.h"

#include "Layout/Cluster.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

#include <algorithm>
#include <cmath>

GraphLayoutGroupSingleStanding::GraphLayoutGroupSingleStanding(GraphLayout* layout,
                                                               const std::vector<ZDatabase::Vertex*>& vertices,
                                                               uint64_t sectionIndex)
    : GraphLayoutGroup(layout, sectionIndex)
{
    _vertices.reserve(vertices.size());
    for (ZDatabase::Vertex* vertex : vertices)
        if (vertex)
            _vertices.emplace_back(vertex);
}

std::vector<GraphLayoutGroup::VertexPtr> GraphLayoutGroupSingleStanding::vertices() const
{
    std::vector<VertexPtr> layouts;
    if (!layout())
        return layouts;
    for (const auto& vertex : _vertices)
        if (auto found = layout()->vertexLayoutForVertex(vertex.get()))
            layouts.push_back(found);
    return layouts;
}

std::vector<GraphLayoutGroup::VertexPtr> GraphLayoutGroupSingleStanding::orderedChildren() const
{
    std::vector<std::pair<double, VertexPtr>> dated;
    if (!layout())
        return {};
    for (const auto& vertex : _vertices) {
        VertexPtr child = layout()->vertexLayoutForVertex(vertex.get());
        if (!child)
            continue;
        const ZDatabase::Vertex* dating = vertex.get();
        if (auto* cluster = dynamic_cast<const ZDatabase::Cluster*>(dating)) {
            dating = cluster->entryVertex(true);
            if (!dating)
                dating = cluster->exitVertex(true);
        }
        dated.emplace_back(creationDateOf(dating), std::move(child));
    }
    return orderedByDate(std::move(dated));
}

void GraphLayoutGroupSingleStanding::setWidth(double width)
{
    std::vector<VertexPtr> children = orderedChildren();
    const double boxWidth = children.empty() ? 0 : children.front()->frame().size.width;
    const size_t n = children.size();
    // More columns than children change nothing; the cap also keeps an
    // infinite width from overflowing the count.
    const double fitting = std::floor(std::max(1.0, (width + kGap) / (boxWidth + kGap)));
    const size_t columns = fitting < double(std::max<size_t>(n, 1)) ? size_t(fitting) : std::max<size_t>(n, 1);
    const size_t shortCount = n % columns;
    auto leftOffset = [&](size_t count) {
        return std::round((width - count * boxWidth - (double(count) - 1) * kGap) / 2);
    };
    const double full = leftOffset(columns);
    const double shortRow = leftOffset(shortCount);
    // With no children there is no last row to place.
    const size_t lastRow = shortCount > 0 ? (n - shortCount) / columns : (n == 0 ? 0 : n / columns - 1);

    size_t row = 0;
    size_t column = 0;
    double y = 0;
    double height = 0;
    for (const VertexPtr& child : children) {
        Kit::Size size = child->recommendedSize();
        double x0 = (row == lastRow && shortCount > 0) ? shortRow : full;
        child->setOrigin({x0 + column * (size.width + kGap), y});
        height = std::max(height, y + size.height);
        if (++column == columns) {
            column = 0;
            ++row;
            y = height + kGap;
        }
    }
    _size.store({width, height});
}
