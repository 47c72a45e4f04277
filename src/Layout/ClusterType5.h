#pragma once
// A directed path: vertices joined by a GraphPath whose edges may point
// either way. Entry is the path's first vertex, exit its last.
//
// When the entry (exit) is itself a cluster, descent follows the path's last
// edge: into the entry's exit side when that edge starts at the entry, else
// into its entry side (for the exit: its entry side when the edge ends at
// the exit, else its exit side).
//
// Path clusters hash to 0 and are equal when they have the same member
// vertices and the same member edges, so two walks over one path give one
// candidate.

#include "Graph/GraphPath.h"
#include "Layout/Cluster.h"

namespace ZDatabase {

class ClusterType5 : public Cluster {
    ZF_CLASS(ClusterType5)
public:
    // Every vertex and edge of the path becomes a member.
    void setPath(GraphPath* path, Vertex* first, Vertex* last);
    GraphPath* path() const { return _path.get(); }
    Vertex* entry() const { return _entry.get(); }
    Vertex* exit() const { return _exit.get(); }

    uint64_t hash() const override { return 0; }
    bool isEqual(const ZFoundation::Object* other) const override;
    bool sharesVertexWith(const ClusterType5* other) const;
    // Writes the path to standard output: each vertex's title (or "[id]"),
    // with "->" or "<-" for the edge after it; no line break.
    void debugPrint() const;

protected:
    std::pair<Vertex*, Side> sideVertex(Side side) const override;

private:
    ZFoundation::ObjPtr<GraphPath> _path;
    ZFoundation::ObjPtr<Vertex> _entry;
    ZFoundation::ObjPtr<Vertex> _exit;
};

} // namespace ZDatabase
