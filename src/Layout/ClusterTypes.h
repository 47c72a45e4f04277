#pragma once
// The cluster types the chain and fan reductions make, and the isolated
// vertices' grid. Each is filled once by its initialiser, before it gets its
// clusterId and joins the working graph.
//
//   type  pattern                                  entry            exit
//   0     isolated vertices                        -                -
//   1     chain, in order                          first vertex     last vertex
//   2     parallel vertices between two vertices   the predecessor  the successor
//   3     vertices sharing one successor (root)    -                root
//   4     vertices sharing one predecessor (root)  root             -

#include "Foundation/Vector.h"
#include "Layout/Cluster.h"

namespace ZDatabase {

class ClusterType0 : public Cluster {
    ZF_CLASS(ClusterType0)
public:
    void addVertex(Vertex* vertex) { addMemberVertex(vertex); }

protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override { return {nullptr, side}; }
};

class ClusterType1 : public Cluster {
    ZF_CLASS(ClusterType1)
public:
    using VertexVector = ZFoundation::VectorTObject<Vertex>;
    using EdgeVector = ZFoundation::VectorTObject<Edge>;

    // The chain's vertices and the edges between them, first to last; all
    // become members.
    void setChain(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges);
    const VertexVector& orderedVertices() const { return _orderedVertices; }
    const EdgeVector& orderedEdges() const { return _orderedEdges; }

protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override;

private:
    VertexVector _orderedVertices;
    EdgeVector _orderedEdges;
};

class ClusterType2 : public Cluster {
    ZF_CLASS(ClusterType2)
public:
    // The parallel vertices with their edges; entry and exit join the members.
    void setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, Vertex* entry,
                    Vertex* exit);
    Vertex* entry() const { return _entry.get(); }
    Vertex* exit() const { return _exit.get(); }

protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override;

private:
    ZFoundation::ObjPtr<Vertex> _entry;
    ZFoundation::ObjPtr<Vertex> _exit;
};

// Shared by the two fans: a root and the vertices linked to it.
class FanCluster : public Cluster {
public:
    // The fan's vertices with their edges to or from the root, which joins
    // the members.
    void setMembers(const std::vector<Vertex*>& vertices, const std::vector<Edge*>& edges, Vertex* root);
    Vertex* root() const { return _root.get(); }

protected:
    FanCluster() = default;
    Vertex* representativeStart() const override { return _root.get(); }

private:
    ZFoundation::ObjPtr<Vertex> _root;
};

// The root is the common successor: the exit. Its deep exit is where the
// fan's links arrive: the root's own entry side.
class ClusterType3 : public FanCluster {
    ZF_CLASS(ClusterType3)
protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override;
    std::pair<Vertex*, Side> deepSideVertex(Side side) const override;
};

// The root is the common predecessor: the entry; its deep entry is the
// root's exit side.
class ClusterType4 : public FanCluster {
    ZF_CLASS(ClusterType4)
protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override;
    std::pair<Vertex*, Side> deepSideVertex(Side side) const override;
};

} // namespace ZDatabase
