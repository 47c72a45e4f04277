// Each tree is built and sized before the cancellation is looked at; a
// cancelled run then adds no further group. Missing layouts (a task the fill did not
// reach) are left out of their cluster rather than filed as null children.

#include "Layout/GraphVisualizationLayoutClusterOperation.h"

#include "Layout/ClusterEdge.h"
#include "Layout/ClusterType5.h"
#include "Layout/ClusterTypes.h"
#include "Layout/Clusterizer.h"
#include "Graph/GraphPath.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutClusterFan.h"
#include "Layout/GraphLayoutClusterType0.h"
#include "Layout/GraphLayoutClusterType1.h"
#include "Layout/GraphLayoutClusterType2.h"
#include "Layout/GraphLayoutClusterType5.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGroupCluster.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationAddGroupOperation.h"
#include "Layout/LayoutTask.h"

using namespace ZDatabase;

GraphVisualizationLayoutClusterOperation::GraphVisualizationLayoutClusterOperation(
    Trees trees, std::shared_ptr<GraphLayout> layout, std::weak_ptr<GraphLayoutContext> context,
    uint64_t sectionIndex)
    : _trees(std::move(trees)), _layout(std::move(layout)), _context(std::move(context)), _sectionIndex(sectionIndex)
{
}

GraphVisualizationLayoutClusterOperation::~GraphVisualizationLayoutClusterOperation() = default;

// Runs the whole batch on the calling worker, then drops the working state whether layOutTrees
// finished or stopped early. Groups already filed stay in the shared layout.
void GraphVisualizationLayoutClusterOperation::main()
{
    layOutTrees();
    // The working graphs go here, on this worker, rather than with the run.
    _component = nullptr;
    // The map is keyed by raw cluster pointers, so it is emptied before the trees that hold those
    // clusters are let go.
    _clusterLayouts.clear();
    _trees.clear();
}

// Takes each component through three steps: mirror its clusters as layouts, size them, wrap the
// root in a group. _component and _clusterLayouts belong to the tree at hand and must be reset
// before layoutForCluster, because layoutForVertex reads both.
void GraphVisualizationLayoutClusterOperation::layOutTrees()
{
    for (const Tree& tree : _trees) {
        _component = tree.component.get();
        _clusterLayouts.clear();
        std::shared_ptr<GraphLayoutCluster> root = layoutForCluster(tree.cluster.get());
        if (!root)
            continue;
        processCluster(root);
        if (isCancelled() || _context.expired())
            return;
        auto group = std::make_shared<GraphLayoutGroupCluster>(tree.cluster.get(), root, _layout.get(), _sectionIndex);
        // main() is called directly instead of being queued, so a group is filed before the next
        // tree starts and the groups follow the order of _trees.
        GraphVisualizationAddGroupOperation(group, _layout).main();
    }
}

// Adds a cluster's vertices and then its edges as children. A nested cluster among the vertices is
// built in full by layoutForVertex, so this call can recurse down the cluster tree.
void GraphVisualizationLayoutClusterOperation::addMembers(Cluster* cluster, GraphLayoutCluster& layout)
{
    std::unique_ptr<VertexIterator> vertices(cluster->vertexIterator());
    while (vertices && vertices->next())
        if (auto child = layoutForVertex(vertices->current()))
            layout.addChildVertex(child);
    std::unique_ptr<EdgeIterator> edges(cluster->edgeIterator());
    while (edges && edges->next())
        if (auto child = layoutForEdge(edges->current()))
            layout.addChildEdge(child);
}

// Picks the layout class by the cluster's dynamic type and fills it through layoutForVertex and
// layoutForEdge. It neither reads nor fills _clusterLayouts itself, so two calls for one cluster
// make two layouts; nested clusters must therefore be asked for through layoutForVertex. A null
// cluster fails every cast and comes out as null.
std::shared_ptr<GraphLayoutCluster> GraphVisualizationLayoutClusterOperation::layoutForCluster(Cluster* cluster)
{
    std::shared_ptr<GraphLayoutCluster> made;
    if (auto* type0 = dynamic_cast<ClusterType0*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType0>(type0);
        std::unique_ptr<VertexIterator> vertices(cluster->vertexIterator());
        while (vertices && vertices->next())
            if (auto child = layoutForVertex(vertices->current()))
                layout->addChildVertex(child);
        made = layout;
    } else if (auto* chain = dynamic_cast<ClusterType1*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType1>(chain);
        std::vector<Ptr> vertices;
        std::vector<EdgePtr> edges;
        // Each layout found goes into the children and into the ordered list alike. One that is
        // missing is skipped in both, so the two agree but may be shorter than the chain.
        for (size_t i = 0; i < chain->orderedVertices().count(); ++i)
            if (auto child = layoutForVertex(chain->orderedVertices()[i])) {
                layout->addChildVertex(child);
                vertices.push_back(child);
            }
        for (size_t i = 0; i < chain->orderedEdges().count(); ++i)
            if (auto child = layoutForEdge(chain->orderedEdges()[i])) {
                layout->addChildEdge(child);
                edges.push_back(child);
            }
        layout->setOrderedVertices(std::move(vertices), std::move(edges));
        made = layout;
    } else if (auto* parallel = dynamic_cast<ClusterType2*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType2>(parallel);
        addMembers(cluster, *layout);
        // A nested cluster that addMembers has already added comes back from the map as the same
        // object, so an end refers to the child itself and not to a second layout of it.
        layout->setLeft(layoutForVertex(cluster->entryVertex(false)));
        layout->setRight(layoutForVertex(cluster->exitVertex(false)));
        made = layout;
    } else if (auto* fanIn = dynamic_cast<ClusterType3*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType3>(fanIn);
        addMembers(cluster, *layout);
        layout->setRootLayout(layoutForVertex(fanIn->root()));
        made = layout;
    } else if (auto* fanOut = dynamic_cast<ClusterType4*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType4>(fanOut);
        addMembers(cluster, *layout);
        layout->setRootLayout(layoutForVertex(fanOut->root()));
        made = layout;
    } else if (auto* path = dynamic_cast<ClusterType5*>(cluster)) {
        auto layout = std::make_shared<GraphLayoutClusterType5>(path);
        layout->setReadInReverseDirection(readInReverseDirectionInCluster(path));
        std::vector<Ptr> vertices;
        std::vector<EdgePtr> edges;
        auto addVertex = [&](Vertex* vertex) {
            if (auto child = layoutForVertex(vertex)) {
                layout->addChildVertex(child);
                vertices.push_back(child);
            }
        };
        auto addEdge = [&](Edge* edge) {
            if (auto child = layoutForEdge(edge)) {
                layout->addChildEdge(child);
                edges.push_back(child);
            }
        };
        GraphPath* links = path->path();
        uint64_t n = links ? links->edgeCount() : 0;
        if (n >= 2) {
            // A path of n edges has n + 1 vertices, hence the <=: with n = 3 the vertices are 0 to
            // 3 and the edges 0 to 2.
            for (uint64_t i = 0; i <= n; ++i)
                addVertex(links->vertexAtIndex(i));
            for (uint64_t i = 0; i < n; ++i)
                addEdge(links->edgeAtIndex(i));
        } else if (n == 1) {
            // With a single link the ends come from the cluster's entry and exit, entry first, not
            // from the path's own indices. A null or empty path reaches neither branch and leaves
            // both ordered lists empty.
            addVertex(cluster->entryVertex(false));
            addVertex(cluster->exitVertex(false));
            addEdge(links->edgeAtIndex(0));
        }
        layout->setOrderedVertices(std::move(vertices), std::move(edges));
        made = layout;
    }
    if (made)
        made->setGraphLayout(_layout.get());
    return made;
}

// Resolves both kinds of vertex. A cluster is built on the first request and remembered, even when
// the result is null, so later requests for the same tree share one layout.
GraphVisualizationLayoutClusterOperation::Ptr GraphVisualizationLayoutClusterOperation::layoutForVertex(Vertex* vertex)
{
    if (!vertex)
        return nullptr;
    if (auto* cluster = dynamic_cast<Cluster*>(vertex)) {
        auto found = _clusterLayouts.find(cluster);
        if (found != _clusterLayouts.end())
            return found->second;
        auto made = layoutForCluster(cluster);
        _clusterLayouts.emplace(cluster, made);
        return made;
    }
    // The vertex is matched by identifier to the component's own vertex, and that one is used to
    // find the fill's layout. While _component is null, as it is before and after main, a task
    // gives null.
    Vertex* task = _component ? _component->vertexWithId(vertex->identifier()) : nullptr;
    if (!task)
        return nullptr;
    return _layout->vertexLayoutForVertex(task);
}

GraphVisualizationLayoutClusterOperation::EdgePtr GraphVisualizationLayoutClusterOperation::layoutForEdge(Edge* edge)
{
    while (auto* standIn = dynamic_cast<ClusterEdge*>(edge))
        edge = standIn->replacedEdge();
    return edge ? _layout->edgeLayoutForIEdge(edge) : nullptr;
}

// For a root R with children A and B the stack becomes R(done), A, B; B is popped and sized first,
// then A, and R last, when its children have their sizes.
void GraphVisualizationLayoutClusterOperation::processCluster(const Ptr& root)
{
    // Post-order with an explicit stack: nesting depth never deepens the thread's stack.
    std::vector<std::pair<Ptr, bool>> stack{{root, false}};
    while (!stack.empty()) {
        // The entry is copied, not referenced, because pop_back destroys it on the next line.
        auto [node, childrenDone] = stack.back();
        stack.pop_back();
        // A node whose size is already valid is skipped together with everything below it. The
        // test is repeated here because a node reached from two parents can be on the stack twice.
        if (!node || node->recommendedSizeIsValid())
            continue;
        if (childrenDone) {
            node->performLayout();
            continue;
        }
        stack.push_back({node, true});
        for (const auto& child : node->childVertices())
            if (child && !child->recommendedSizeIsValid())
                stack.push_back({child, false});
    }
}

// Only a path without links to the rest of its graph can be reversed; one with any incoming or
// outgoing edge keeps its direction, as does one with no edges.
bool GraphVisualizationLayoutClusterOperation::readInReverseDirectionInCluster(ClusterType5* cluster)
{
    IGraph* owner = cluster->graph();
    if (owner && (owner->hasIncomingEdges(cluster) || owner->hasOutgoingEdges(cluster)))
        return false;
    GraphPath* path = cluster->path();
    if (!path || path->edgeCount() == 0)
        return false;
    Edge* first = path->edgeAtIndex(0);
    Edge* last = path->edgeAtIndex(path->edgeCount() - 1);
    Vertex* start = cluster->entryVertex(false);
    Vertex* end = cluster->exitVertex(false);
    // Dates are read from tasks, so an end that is itself a cluster is replaced by its inner entry
    // or exit vertex, chosen by how the path's first and last edges touch it.
    if (auto* inner = dynamic_cast<Cluster*>(start))
        start = (first->target() == start || last->source() == start) ? inner->entryVertex(true)
                                                                       : inner->exitVertex(true);
    if (auto* inner = dynamic_cast<Cluster*>(end))
        end = (last->target() == end || first->source() == end) ? inner->entryVertex(true) : inner->exitVertex(true);
    auto startLayout = layoutForVertex(start), endLayout = layoutForVertex(end);
    double startDate = creationDateOf(startLayout ? startLayout->vertex() : nullptr);
    double endDate = creationDateOf(endLayout ? endLayout->vertex() : nullptr);
    // A start dated 200 and an end dated 100 give true; equal dates give false. A missing layout
    // or date counts as 0, so an undated end after a dated start also reverses the path.
    return startDate > endDate;
}
