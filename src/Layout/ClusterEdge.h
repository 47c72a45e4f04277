#pragma once
// An edge of the working graph between a cluster and the rest: it stands for
// the edge that ran into the cluster's entry or out of its exit before the
// cluster absorbed that vertex. Following replacedEdge from cluster edge to
// cluster edge leads to the task link underneath.

#include "Graph/Edge.h"

namespace ZDatabase {

class ClusterEdge : public Edge {
    ZF_CLASS(ClusterEdge)
public:
    Edge* replacedEdge() const { return _replacedEdge.get(); }
    void setReplacedEdge(Edge* edge) { _replacedEdge = edge; }
    // The first edge down the replacedEdge chain that is not a cluster edge.
    Edge* underlyingEdge();

protected:
    // The replaced edge is freed after this one, not inside it.
    void free() override;

private:
    ZFoundation::ObjPtr<Edge> _replacedEdge;
};

} // namespace ZDatabase
