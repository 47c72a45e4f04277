#pragma once
// The result of one layout run: the layout of every task (keyed by the
// identifier of its vertex), of every link (keyed by the link's key, one
// ordered pair of tasks) and the groups the run divided the graph into.
//
// Filling and lookups may come from any thread: each table and the group
// list lock themselves per call. The whole-result readers answer new
// collections of shared layouts. With the run's picture kept, tasks and
// links are keyed by the identifiers and keys the picture recorded, which
// the main thread's commits cannot change under a worker.

#include "Foundation/ForeignID.h"
#include "Layout/GraphLayoutEdgeKey.h"
#include "Layout/LockedValue.h"
#include "Platform/Kit/Geometry.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ZDatabase {
class Edge;
class GraphContainerSnapshot;
class Vertex;
}

class GraphLayoutEdge;
class GraphLayoutGroup;
class GraphLayoutVertex;
class LayoutLink;
class LayoutTask;

class GraphLayout {
public:
    using VertexPtr = std::shared_ptr<GraphLayoutVertex>;
    using EdgePtr = std::shared_ptr<GraphLayoutEdge>;
    using GroupPtr = std::shared_ptr<GraphLayoutGroup>;

    GraphLayout() = default;
    ~GraphLayout();
    GraphLayout(const GraphLayout&) = delete;
    GraphLayout& operator=(const GraphLayout&) = delete;

    // Files the layout under its task's vertex identifier (replacing any
    // there) and points it back at this result.
    void addVertex(const VertexPtr& vertex);
    // Files the layout under its link's key (replacing any there) and points
    // it back at this result.
    void addEdge(const EdgePtr& edge);
    // A group already added stays once.
    void addGroup(const GroupPtr& group);

    VertexPtr vertexLayoutForVertexWithIdentifier(int64_t identifier) const;
    // Null for a cluster (only tasks have layouts here).
    VertexPtr vertexLayoutForVertex(const ZDatabase::Vertex* vertex) const;
    VertexPtr vertexLayoutForTask(const LayoutTask& task) const;
    EdgePtr edgeLayoutForIEdge(const ZDatabase::Edge* edge) const;
    EdgePtr edgeLayoutForEdge(const LayoutLink& link) const;

    std::vector<VertexPtr> allVertices() const;
    std::vector<EdgePtr> allEdges() const;
    // By section index (as unsigned, so an unsectioned run's -1 is last),
    // then by weight, a NaN weight first. Ties keep the order of adding.
    std::vector<GroupPtr> orderedGroups() const;

    // Keeps the graph its vertex layouts read (their connected links) alive
    // and keys layouts by what it recorded. Before anything is added.
    void keepGraph(std::shared_ptr<const ZDatabase::GraphContainerSnapshot> graph) { _graph = std::move(graph); }

    // Stored for the reader; nothing in the run sets it.
    Kit::Rect bounds() const { return _bounds.load(); }
    void setBounds(Kit::Rect bounds) { _bounds.store(bounds); }

private:
    int64_t identifierOf(const ZDatabase::Vertex* vertex) const;
    ZFoundation::ForeignID keyOf(const ZDatabase::Edge* edge) const;

    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> _graph;
    mutable std::mutex _verticesMutex;
    std::unordered_map<int64_t, VertexPtr> _vertices;
    mutable std::mutex _edgesMutex;
    std::unordered_map<ZFoundation::ForeignID, EdgePtr, GraphLayoutEdgeKeyHash> _edges;
    mutable std::mutex _groupsMutex;
    std::vector<GroupPtr> _groups;
    LockedValue<Kit::Rect> _bounds;
};
