/*
 * Lays out a zigzag chain in which the link at position i joins the vertices at i and i + 1. Link
 * directions decide how far down each vertex sits, so that a link's target lies below its source.
 * performLayout takes these heights from determineLevels, then sets the x values from left to
 * right, and only then routes the links from the final origins. Positions go through index() for
 * vertices and links alike, so code here must not subscript the ordered lists directly.
 */
#include "Layout/GraphLayoutClusterType5.h"

#include "Graph/IGraph.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

#include <algorithm>
#include <cmath>

const GraphLayoutGenericVertex::Ptr& GraphLayoutClusterType5::vertexAtIndex(size_t position) const
{
    // The position must be below the number of vertices; callers check this or loop within the
    // count.
    return ordered()[index(position, ordered().size())];
}

const GraphLayoutGenericVertex::EdgePtr& GraphLayoutClusterType5::edgeLayoutAtIndex(size_t position) const
{
    return orderedEdges()[index(position, orderedEdges().size())];
}

ZDatabase::Edge* GraphLayoutClusterType5::edgeAtIndex(size_t position) const
{
    const EdgePtr& edge = edgeLayoutAtIndex(position);
    // Null when either the link's layout or its edge is absent, so callers test one result for
    // both.
    return edge ? edge->edge() : nullptr;
}

int64_t GraphLayoutClusterType5::vertexIdentifierAtIndex(size_t position) const
{
    ZDatabase::Vertex* vertex = vertexAtIndex(position)->vertex();
    return vertex ? vertex->identifier() : 0;
}

// True when the vertex is the task or, for a cluster, holds it at any depth. Identifiers are
// compared, not pointers, and a nested cluster is opened rather than compared itself. A null on
// either side gives false.
bool GraphLayoutClusterType5::touches(const ZDatabase::Vertex* vertex, const ZDatabase::Vertex* task)
{
    if (!vertex || !task)
        return false;
    auto* cluster = dynamic_cast<const ZDatabase::Cluster*>(vertex);
    if (!cluster)
        return vertex->identifier() == task->identifier();
    const int64_t identifier = task->identifier();
    // An explicit stack replaces recursion; the order of the visits does not affect the answer.
    std::vector<const ZDatabase::Cluster*> pending{cluster};
    while (!pending.empty()) {
        const ZDatabase::Cluster* current = pending.back();
        pending.pop_back();
        for (ZDatabase::Vertex* member : current->memberVertices()) {
            if (auto* nested = dynamic_cast<const ZDatabase::Cluster*>(member))
                pending.push_back(nested);
            else if (member->identifier() == identifier)
                return true;
        }
    }
    return false;
}

// Finds the task at which the first link meets the first vertex. For a cluster that is the link's
// end lying inside it, with the source tried first; null means the two do not meet.
ZDatabase::Vertex* GraphLayoutClusterType5::leadingVertex() const
{
    if (ordered().empty() || orderedEdges().empty())
        return nullptr;
    ZDatabase::Vertex* first = vertexAtIndex(0)->vertex();
    ZDatabase::Edge* link = edgeAtIndex(0);
    if (!first || !link)
        return nullptr;
    if (!dynamic_cast<ZDatabase::Cluster*>(first))
        return (first == link->source() || first == link->target()) ? first : nullptr;
    if (touches(first, link->source()))
        return link->source();
    if (touches(first, link->target()))
        return link->target();
    return nullptr;
}

void GraphLayoutClusterType5::determineLevels(std::vector<int32_t>& levels, std::vector<double>& offsets) const
{
    const size_t count = ordered().size();
    levels.assign(count, 0);
    offsets.assign(count, 0);
    if (count == 0)
        return;
    int32_t maxLevel = 0;
    int32_t minLevel = 0;
    // A higher level is lower on the page. Leaving through its source puts the next vertex one
    // level down, arriving at its target one level up, and no usable link keeps the level. For A
    // -> B and C -> B the levels are 0, 1, 0.
    for (size_t i = 0; i + 1 < count; ++i) {
        ZDatabase::Vertex* vertex = vertexAtIndex(i)->vertex();
        ZDatabase::Edge* link = i < orderedEdges().size() ? edgeAtIndex(i) : nullptr;
        int32_t next = levels[i];
        if (link && touches(vertex, link->source()))
            next = levels[i] + 1;
        else if (link && touches(vertex, link->target()))
            next = levels[i] - 1;
        levels[i + 1] = next;
        maxLevel = std::max(maxLevel, next);
        minLevel = std::min(minLevel, next);
    }

    // A first task that is linked elsewhere too and that the first link
    // enters goes to a band below all the others.
    if (ZDatabase::Vertex* leading = leadingVertex(); leading && graphLayout()) {
        // The links are counted in the task's own graph, so those outside this cluster count too.
        auto layout = graphLayout()->vertexLayoutForVertexWithIdentifier(leading->identifier());
        const ZDatabase::Vertex* task = layout && layout->task() ? layout->task()->vertex() : nullptr;
        const ZDatabase::IGraph* graph = task ? task->graph() : nullptr;
        uint64_t links = 0;
        if (graph) {
            if (graph->hasIncomingEdges(task))
                links += graph->incomingEdgesCount(task);
            if (graph->hasOutgoingEdges(task))
                links += graph->outgoingEdgesCount(task);
        }
        ZDatabase::Vertex* first = vertexAtIndex(0)->vertex();
        ZDatabase::Edge* link = edgeAtIndex(0);
        if (links >= 2 && link && !touches(first, link->source()) && touches(first, link->target())) {
            // Take B -> A and B -> C in the order A, B, C: the levels 0, -1, 0 become 1, -1, 0
            // and, after the shift below, 2, 0, 1. A still lies below B, so the first link keeps
            // pointing down.
            levels[0] = maxLevel + 1;
            maxLevel += 1;
        }
    }

    // The lowest value becomes 0, as the levels index the band arrays from here on.
    for (int32_t& level : levels)
        level -= minLevel;
    std::vector<double> bandHeight(size_t(maxLevel - minLevel) + 1, 0);
    for (size_t i = 0; i < count; ++i)
        bandHeight[size_t(levels[i])] = std::max(bandHeight[size_t(levels[i])], vertexAtIndex(i)->height());
    // Level 0 is bottom-aligned; the others are top-aligned below it.
    std::vector<double> bandTop(bandHeight.size(), 0);
    for (size_t level = 1; level < bandHeight.size(); ++level)
        bandTop[level] = bandTop[level - 1] + bandHeight[level - 1] + kBandGap;
    // With heights 40 and 60 on level 0 the offsets are 20 and 0, so both bottoms are at 60.
    for (size_t i = 0; i < count; ++i)
        offsets[i] = levels[i] == 0 ? bandHeight[0] - vertexAtIndex(i)->height() : bandTop[size_t(levels[i])];
}

const GraphLayoutGenericVertex* GraphLayoutClusterType5::anchorItemTop() const
{
    // The anchor is looked up in the whole graph's layout, because the entry vertex can lie inside
    // nested clusters. Without a graph layout there is none.
    return graphLayout() ? graphLayout()->vertexLayoutForVertex(cluster()->deepEntryVertex()).get() : nullptr;
}

const GraphLayoutGenericVertex* GraphLayoutClusterType5::anchorItemBottom() const
{
    return graphLayout() ? graphLayout()->vertexLayoutForVertex(cluster()->deepExitVertex()).get() : nullptr;
}

void GraphLayoutClusterType5::performLayout()
{
    const size_t count = ordered().size();
    std::vector<int32_t> levels;
    std::vector<double> offsets;
    determineLevels(levels, offsets);

    std::vector<double> xs(count, 0);
    double cursor = 0;
    double minX = 0;
    double maxX = 0;
    double maxY = 0;
    for (size_t i = 0; i < count; ++i) {
        const GraphLayoutGenericVertex* child = vertexAtIndex(i).get();
        const GraphLayoutGenericVertex* item = child->anchorItemTop();
        // A fan-in has no top anchor, so its bottom one gives the x instead.
        if (!item)
            item = child->anchorItemBottom();
        const double topX = pointFrom(item, {topOf(item), 0}, child).x;
        // Puts the anchor one step right of the previous vertex's right side, not the vertex's
        // left side.
        double x = std::round(cursor - topX + kStep);
        if (i > 0) {
            // Never less than a step right of the previous vertex's middle.
            const double previousMiddle = xs[i - 1] + vertexAtIndex(i - 1)->width() / 2;
            // Takes effect when the anchor lies deep inside a wide vertex. After a vertex at 0
            // that is 100 wide, topX = 80 would give 20 plus the step; this raises it to 50 plus
            // the step.
            if (x < previousMiddle + kStep)
                x = previousMiddle + kStep;
        }
        xs[i] = x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + child->width());
        maxY = std::max(maxY, offsets[i] + child->height());
        cursor = x + child->width();
    }
    for (size_t i = 0; i < count; ++i)
        vertexAtIndex(i)->setOrigin({xs[i] - minX, offsets[i]});
    layoutEdges();
    setRecommendedSize({maxX - minX, maxY});
}

void GraphLayoutClusterType5::layoutEdges()
{
    const size_t count = orderedEdges().size();
    for (size_t i = 0; i < count; ++i) {
        const EdgePtr& edge = edgeLayoutAtIndex(i);
        if (!edge)
            continue;
        const GraphLayoutGenericVertex* source = edge->source();
        const GraphLayoutGenericVertex* target = edge->target();
        const GraphLayoutGenericVertex* from = source ? source->anchorItemBottom() : nullptr;
        const Kit::Point start = pointFrom(from, {bottomOf(from), heightOf(from)});
        const GraphLayoutGenericVertex* to = target ? target->anchorItemTop() : nullptr;
        ZDatabase::Edge* link = edge->edge();
        // The vertex on the left of link i; a link beyond the last vertex gets null and so ends in
        // the empty path below.
        ZDatabase::Vertex* vertex = i < ordered().size() ? vertexAtIndex(i)->vertex() : nullptr;

        if (link && touches(vertex, link->target())) {
            // Points back: into the right side of the vertex on the left.
            Kit::Point end = pointFrom(to, {widthOf(target), rightOf(to)});
            // Backward links leave left of the source's anchor and forward ones right of it, so a
            // vertex that is the source of both has them 2 * kLinkOffset apart.
            edge->setPath(elbowPath({start.x - kLinkOffset, start.y},
                                    {start.x - kLinkOffset - kElbowRadius, end.y - kElbowRadius}, 0, 90, false,
                                    end));
        } else if (link && touches(vertex, link->source())) {
            Kit::Point end = pointFrom(to, {0, leftOf(to)});
            edge->setPath(elbowPath({start.x + kLinkOffset, start.y},
                                    {start.x + kLinkOffset + kElbowRadius, end.y - kElbowRadius}, 180, 90, true,
                                    end));
        } else {
            // A link that does not meet its left vertex is given an empty path, which also clears
            // one set earlier.
            edge->setPath(std::make_shared<const Kit::BezierPath>());
        }
    }
}
