#pragma once
// What the layout needs of a task and of a link: the graph's own vertex and
// edge behind them. The model bridge's task and link wrappers implement these;
// GraphVertexTask and GraphEdgeLink wrap a bare graph vertex or edge.

#include "Graph/Edge.h"
#include "Graph/Vertex.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

class LayoutTask {
public:
    virtual ~LayoutTask() = default;
    // The task's vertex (borrowed); its identifier keys the task's layout.
    virtual ZDatabase::Vertex* vertex() const = 0;
};

class LayoutLink {
public:
    virtual ~LayoutLink() = default;
    // The link's edge (borrowed); its key keys the link's layout.
    virtual ZDatabase::Edge* edge() const = 0;
};

class GraphVertexTask : public LayoutTask {
public:
    explicit GraphVertexTask(ZDatabase::Vertex* vertex) : _vertex(vertex) {}
    ZDatabase::Vertex* vertex() const override { return _vertex.get(); }

private:
    ZFoundation::ObjPtr<ZDatabase::Vertex> _vertex;
};

class GraphEdgeLink : public LayoutLink {
public:
    explicit GraphEdgeLink(ZDatabase::Edge* edge) : _edge(edge) {}
    ZDatabase::Edge* edge() const override { return _edge.get(); }

private:
    ZFoundation::ObjPtr<ZDatabase::Edge> _edge;
};

// The task's "creationDate" (seconds), 0 when it has none or when the vertex
// is null.
double creationDateOf(const ZDatabase::Vertex* vertex);
// The date a vertex sorts by: its own for a task, that of the representative
// task for a cluster.
double sortingDateOf(const ZDatabase::Vertex* vertex);

// A strict weak ordering of doubles that puts NaN before every number, so
// sorting never meets an inconsistent comparison.
inline bool orderedBefore(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && !std::isnan(b);
    return a < b;
}

// The items oldest first (by the date paired with each); equal dates keep
// their order.
template <class T>
std::vector<T> orderedByDate(std::vector<std::pair<double, T>> dated)
{
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return orderedBefore(a.first, b.first); });
    std::vector<T> ordered;
    ordered.reserve(dated.size());
    for (auto& entry : dated)
        ordered.push_back(std::move(entry.second));
    return ordered;
}
