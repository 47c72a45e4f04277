#pragma once
// A component laid out by the cluster rules: the root cluster layout's
// recommended size, weighted by the creation date of the cluster's
// representative task (the largest double when it has none).

#include "Layout/GraphLayoutCluster.h"
#include "Layout/GraphLayoutGroup.h"

class GraphLayoutGroupCluster : public GraphLayoutGroup {
public:
    GraphLayoutGroupCluster(ZDatabase::Cluster* cluster, std::shared_ptr<GraphLayoutCluster> clusterLayout,
                            GraphLayout* layout, uint64_t sectionIndex);
    ~GraphLayoutGroupCluster() override;

    ZDatabase::Cluster* cluster() const { return _cluster.get(); }
    const std::shared_ptr<GraphLayoutCluster>& clusterLayout() const { return _clusterLayout; }

    Kit::Size size() const override;
    double weight() const override;
    int mode() const override { return kOwnSize; }
    void setWidth(double) override {}
    // Every task layout inside the cluster layout, at any depth (never a
    // cluster layout).
    std::vector<VertexPtr> vertices() const override;
    // Every link layout inside it, at any depth.
    std::vector<EdgePtr> edges() const override;

protected:
    const char* kindName() const override { return "GraphLayoutGroupCluster"; }

private:
    // The cluster layout and every layout inside it.
    template <class Visit>
    void forEachLayoutInside(Visit visit) const;

    ZFoundation::ObjPtr<ZDatabase::Cluster> _cluster;
    std::shared_ptr<GraphLayoutCluster> _clusterLayout;
};
