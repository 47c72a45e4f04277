/*
 * Builds a cluster from a graph path and compares such clusters by membership. setPath stores the
 * path and its two ends and fills the member tables; equality and the overlap test read those
 * tables, while side lookup and printing go back to the stored path.
 */
#include "Layout/ClusterType5.h"

#include "Foundation/String.h"
#include "Graph/Edge.h"

#include <cstdio>

namespace ZDatabase {

ZF_DEFINE_CLASS(ClusterType5, Cluster)

void ClusterType5::setPath(GraphPath* path, Vertex* first, Vertex* last)
{
    _path = path;
    _entry = first;
    _exit = last;
    // With a null path the ends are still stored, but the member tables stay as they were.
    if (!path)
        return;
    uint64_t count = path->edgeCount();
    std::vector<Vertex*> vertices;
    std::vector<Edge*> edges;
    // A path has one vertex more than it has edges: three edges give indices 0 to 3. The test on
    // count keeps an edgeless path from being asked for vertex 0.
    for (uint64_t i = 0; count && i <= count; ++i)
        vertices.push_back(path->vertexAtIndex(i));
    for (uint64_t i = 0; i < count; ++i)
        edges.push_back(path->edgeAtIndex(i));
    setMembers(vertices, edges);
}

std::pair<Vertex*, Cluster::Side> ClusterType5::sideVertex(Side side) const
{
    // The last edge decides for both ends. In the one-edge path A -> B, A is asked for its exit
    // side and B for its entry side. In A -> B <- C the last edge starts at C, so A is asked for
    // its entry side and C for its exit side.
    Edge* last = _path ? _path->lastEdge() : nullptr;
    if (side == Side::Entry)
        return {_entry.get(), last && last->source() == _entry.get() ? Side::Exit : Side::Entry};
    return {_exit.get(), last && last->target() == _exit.get() ? Side::Entry : Side::Exit};
}

bool ClusterType5::isEqual(const ZFoundation::Object* other) const
{
    if (other == this)
        return true;
    auto* path = dynamic_cast<const ClusterType5*>(other);
    // Entry, exit and clusterId play no part in equality.
    return path && memberVertices().isEqual(path->memberVertices()) && memberEdges().isEqual(path->memberEdges());
}

bool ClusterType5::sharesVertexWith(const ClusterType5* other) const
{
    if (!other || memberVertices().isEmpty() || other->memberVertices().isEmpty())
        return false;
    const VertexTable& mine = memberVertices();
    const VertexTable& theirs = other->memberVertices();
    // Walking the smaller table bounds the lookups: with 3 and 40 members, at most 3.
    bool mineIsSmaller = mine.count() <= theirs.count();
    const VertexTable& smaller = mineIsSmaller ? mine : theirs;
    const VertexTable& larger = mineIsSmaller ? theirs : mine;
    for (Vertex* vertex : smaller)
        if (larger.containsObject(vertex))
            return true;
    return false;
}

void ClusterType5::debugPrint() const
{
    if (!_path)
        return;
    auto title = ZFoundation::adopt(ZFoundation::String::fromUTF8("title"));
    uint64_t edges = _path->edgeCount();
    for (uint64_t i = 0; edges && i <= edges; ++i) {
        Vertex* vertex = _path->vertexAtIndex(i);
        ZFoundation::String* name = vertex->stringForKey(title.get());
        std::string text = name ? name->utf8() : "[" + std::to_string(vertex->identifier()) + "]";
        const char* arrow = "";
        if (i < edges)
            arrow = _path->edgeAtIndex(i)->source() == vertex ? "->" : "<-";
        std::printf("'%s'%s", text.c_str(), arrow);
    }
}

} // namespace ZDatabase
