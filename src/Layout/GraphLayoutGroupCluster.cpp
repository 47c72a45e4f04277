/*
 * Presents one reduced component as a layout group without storing anything about its contents.
 * The size is read from the root cluster layout on each call, and tasks and links are gathered by
 * one shared walk down the tree of layouts. The cluster itself supplies the weight.
 */
#include "Layout/GraphLayoutGroupCluster.h"

#include "Layout/LayoutTask.h"

#include <cfloat>

GraphLayoutGroupCluster::GraphLayoutGroupCluster(ZDatabase::Cluster* cluster,
                                                 std::shared_ptr<GraphLayoutCluster> clusterLayout,
                                                 GraphLayout* layout, uint64_t sectionIndex)
    : GraphLayoutGroup(layout, sectionIndex), _cluster(cluster), _clusterLayout(std::move(clusterLayout))
{
}

GraphLayoutGroupCluster::~GraphLayoutGroupCluster()
{
    // The cluster layout is shared and may outlive this group, so its back pointer is cleared
    // here. The comparison leaves it alone when it already points at another group.
    if (_clusterLayout && _clusterLayout->group() == this)
        _clusterLayout->setGroup(nullptr);
}

Kit::Size GraphLayoutGroupCluster::size() const
{
    return _clusterLayout ? _clusterLayout->recommendedSize() : Kit::Size{};
}

double GraphLayoutGroupCluster::weight() const
{
    ZDatabase::Vertex* representative = _cluster ? _cluster->representative(true) : nullptr;
    return representative ? creationDateOf(representative) : DBL_MAX;
}

// With its own stack: a cluster tree is as deep as the clusterizer had steps.
template <class Visit>
void GraphLayoutGroupCluster::forEachLayoutInside(Visit visit) const
{
    // A null root is pushed too; the check after the pop drops it, so a group without a cluster
    // layout visits nothing.
    std::vector<const GraphLayoutGenericVertex*> pending{_clusterLayout.get()};
    while (!pending.empty()) {
        const GraphLayoutGenericVertex* layout = pending.back();
        pending.pop_back();
        if (!layout)
            continue;
        visit(*layout);
        // Children are popped last first: with children A and B, the walk takes the root, then B
        // and all below it, then A.
        for (const VertexPtr& child : layout->childVertices())
            pending.push_back(child.get());
    }
}

std::vector<GraphLayoutGroup::VertexPtr> GraphLayoutGroupCluster::vertices() const
{
    std::vector<VertexPtr> found;
    forEachLayoutInside([&](const GraphLayoutGenericVertex& layout) {
        // Nested cluster layouts are left out of the result, but the walk still enters them and
        // collects their tasks.
        for (const VertexPtr& child : layout.childVertices())
            if (!dynamic_cast<const GraphLayoutCluster*>(child.get()))
                found.push_back(child);
    });
    return found;
}

std::vector<GraphLayoutGroup::EdgePtr> GraphLayoutGroupCluster::edges() const
{
    std::vector<EdgePtr> found;
    forEachLayoutInside([&](const GraphLayoutGenericVertex& layout) {
        found.insert(found.end(), layout.childEdges().begin(), layout.childEdges().end());
    });
    return found;
}
