/*
 * Collects the layouts of one run in two tables and a group list, each behind its own mutex, and
 * answers lookups from them. Adding and looking up go through the same identifierOf and keyOf,
 * which prefer what the kept graph recorded over the live object. The graph must therefore be set
 * before the first add, or entries could be filed under one key and sought under another. No
 * method holds two of the mutexes at once.
 */
#include "Layout/GraphLayout.h"

#include "Graph/Edge.h"
#include "Graph/GraphContainerSnapshot.h"
#include "Layout/Cluster.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

#include <algorithm>

// A layout since added to another result points there, so only back pointers that still name this
// one are cleared. No lock is taken: no other thread may use the result by now.
GraphLayout::~GraphLayout()
{
    // Layouts that outlive the result must not point back at it.
    for (auto& [identifier, vertex] : _vertices)
        if (vertex->graphLayout() == this)
            vertex->setGraphLayout(nullptr);
    for (auto& [key, edge] : _edges)
        if (edge->layout() == this)
            edge->setLayout(nullptr);
}

// A recorded identifier of 0 counts as not recorded, and the vertex is asked itself.
int64_t GraphLayout::identifierOf(const ZDatabase::Vertex* vertex) const
{
    int64_t recorded = _graph ? _graph->graph()->identifierOf(vertex) : 0;
    return recorded ? recorded : vertex->identifier();
}

// Here a default-made key stands for not recorded.
ZFoundation::ForeignID GraphLayout::keyOf(const ZDatabase::Edge* edge) const
{
    ZFoundation::ForeignID recorded = _graph ? _graph->graph()->keyOf(edge) : ZFoundation::ForeignID();
    return recorded == ZFoundation::ForeignID() ? edge->key() : recorded;
}

void GraphLayout::addVertex(const VertexPtr& vertex)
{
    if (!vertex || !vertex->vertex())
        return;
    {
        // The lock covers the table alone and is gone before the layout is called back.
        std::lock_guard lock(_verticesMutex);
        _vertices[identifierOf(vertex->vertex())] = vertex;
    }
    vertex->setGraphLayout(this);
}

void GraphLayout::addEdge(const EdgePtr& edge)
{
    if (!edge || !edge->edge())
        return;
    {
        std::lock_guard lock(_edgesMutex);
        _edges[keyOf(edge->edge())] = edge;
    }
    edge->setLayout(this);
}

void GraphLayout::addGroup(const GroupPtr& group)
{
    if (!group)
        return;
    std::lock_guard lock(_groupsMutex);
    // Compares pointers, one by one, so two distinct groups with equal content both stay.
    if (std::find(_groups.begin(), _groups.end(), group) == _groups.end())
        _groups.push_back(group);
}

GraphLayout::VertexPtr GraphLayout::vertexLayoutForVertexWithIdentifier(int64_t identifier) const
{
    std::lock_guard lock(_verticesMutex);
    auto found = _vertices.find(identifier);
    return found == _vertices.end() ? nullptr : found->second;
}

GraphLayout::VertexPtr GraphLayout::vertexLayoutForVertex(const ZDatabase::Vertex* vertex) const
{
    if (!vertex || dynamic_cast<const ZDatabase::Cluster*>(vertex))
        return nullptr;
    return vertexLayoutForVertexWithIdentifier(identifierOf(vertex));
}

GraphLayout::VertexPtr GraphLayout::vertexLayoutForTask(const LayoutTask& task) const
{
    return vertexLayoutForVertex(task.vertex());
}

GraphLayout::EdgePtr GraphLayout::edgeLayoutForIEdge(const ZDatabase::Edge* edge) const
{
    if (!edge)
        return nullptr;
    // Worked out before locking, so the mutex is held only for the search.
    ZFoundation::ForeignID key = keyOf(edge);
    std::lock_guard lock(_edgesMutex);
    auto found = _edges.find(key);
    return found == _edges.end() ? nullptr : found->second;
}

GraphLayout::EdgePtr GraphLayout::edgeLayoutForEdge(const LayoutLink& link) const
{
    return edgeLayoutForIEdge(link.edge());
}

std::vector<GraphLayout::VertexPtr> GraphLayout::allVertices() const
{
    std::lock_guard lock(_verticesMutex);
    std::vector<VertexPtr> all;
    all.reserve(_vertices.size());
    for (const auto& [identifier, vertex] : _vertices)
        all.push_back(vertex);
    return all;
}

std::vector<GraphLayout::EdgePtr> GraphLayout::allEdges() const
{
    std::lock_guard lock(_edgesMutex);
    std::vector<EdgePtr> all;
    all.reserve(_edges.size());
    for (const auto& [key, edge] : _edges)
        all.push_back(edge);
    return all;
}

// Copies the list under the lock and sorts the copy, so groups are asked for their section and
// weight with the mutex free.
std::vector<GraphLayout::GroupPtr> GraphLayout::orderedGroups() const
{
    std::vector<GroupPtr> groups;
    {
        std::lock_guard lock(_groupsMutex);
        groups = _groups;
    }
    // The weights are asked once: a cluster group's weight reads the model.
    std::vector<std::pair<std::pair<uint64_t, double>, GroupPtr>> keyed;
    keyed.reserve(groups.size());
    // The braces evaluate left to right, so section and weight are read before the pointer is
    // moved away.
    for (GroupPtr& group : groups)
        keyed.push_back({{group->sectionIndex(), group->weight()}, std::move(group)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.first != b.first.first)
            return a.first.first < b.first.first;
        // A plain < would not do for NaN, which compares false both ways and breaks the ordering
        // the sort needs.
        return orderedBefore(a.first.second, b.first.second);
    });
    groups.clear();
    for (auto& entry : keyed)
        groups.push_back(std::move(entry.second));
    return groups;
}
