// The fan reductions: parallel vertices between one predecessor and one
// successor (ClusterType2), vertices sharing a successor (ClusterType3) and
// vertices sharing a predecessor (ClusterType4). Records are grouped in a map
// whose order (by the identifiers of the shared vertices) fixes the order of
// the clusters and so their identifiers. A group is taken only when its
// shared vertices have no edge outside it, so inserting it loses no edge.

#include "Foundation/Map.h"
#include "Graph/Graph.h"
#include "Layout/ClusterTypes.h"
#include "Layout/Clusterizer.h"

using namespace ZDatabase;
using ZFoundation::adopt;

namespace {

using Group = std::vector<SingleConnectionVertex>;

uint64_t idOf(const Vertex* vertex) { return vertex ? static_cast<uint64_t>(vertex->identifier()) : 0; }

// Group keys: a copy of the group's first record, compared by its shared
// vertices' identity.
struct KeyCallbacks {
    using Type = SingleConnectionVertex;
    static void retain(const SingleConnectionVertex&) {}
    static void release(SingleConnectionVertex&) {}
};
struct VertexABPairCallbacks : KeyCallbacks {
    static uint64_t hash(const Type& r) { return (idOf(r.predecessor()) << 32) | idOf(r.successor()); }
    static bool equal(const Type& a, const Type& b)
    {
        return a.predecessor() == b.predecessor() && a.successor() == b.successor();
    }
};
struct VertexBPairCallbacks : KeyCallbacks {
    static uint64_t hash(const Type& r) { return idOf(r.successor()); }
    static bool equal(const Type& a, const Type& b) { return a.successor() == b.successor(); }
};
struct VertexAPairCallbacks : KeyCallbacks {
    static uint64_t hash(const Type& r) { return idOf(r.predecessor()); }
    static bool equal(const Type& a, const Type& b) { return a.predecessor() == b.predecessor(); }
};

std::vector<Vertex*> verticesOf(const Group& group)
{
    std::vector<Vertex*> vertices;
    vertices.reserve(group.size());
    for (const SingleConnectionVertex& record : group)
        vertices.push_back(record.vertex.get());
    return vertices;
}

} // namespace

template <class KeyPolicy, class Takes, class Make>
bool Clusterizer::reduceGroups(const Records& records, Takes takes, Make make)
{
    ZFoundation::Map<KeyPolicy, ZFoundation::OwnedPointerCallbacks<Group>> groups;
    for (const SingleConnectionVertex& record : records) {
        if (!takes(record))
            continue;
        Group* group = groups.valueForKey(record);
        if (!group) {
            group = new Group();
            groups.setValueForKey(record, group);
        }
        group->push_back(record);
    }
    bool inserted = false;
    for (const auto& entry : groups.entries())
        if (entry.value()->size() >= 2)
            inserted |= make(entry.key(), *entry.value());
    return inserted;
}

bool Clusterizer::reduceParallelVertices(const Records& records)
{
    auto takes = [](const SingleConnectionVertex& r) { return r.incomingEdge && r.outgoingEdge; };
    auto make = [&](const SingleConnectionVertex& key, const Group& group) {
        Vertex* a = key.predecessor();
        Vertex* b = key.successor();
        // A group whose successor is another's predecessor waits for a
        // later step when the other came first.
        if (!inGraph(a) || !inGraph(b) || _graph->outgoingEdgesCount(a) != group.size() ||
            _graph->incomingEdgesCount(b) != group.size())
            return false;
        std::vector<Edge*> edges;
        for (const SingleConnectionVertex& record : group) {
            edges.push_back(record.incomingEdge.get());
            edges.push_back(record.outgoingEdge.get());
        }
        auto cluster = adopt(newCluster<ClusterType2>());
        cluster->setMembers(verticesOf(group), edges, a, b);
        giveNextClusterId(cluster.get());
        insertCluster(cluster.get());
        return true;
    };
    return reduceGroups<VertexABPairCallbacks>(records, takes, make);
}

template <class FanType, class KeyPolicy>
bool Clusterizer::reduceFan(const Records& records, bool rootIsSuccessor)
{
    // Sources into a common successor, or sinks out of a common predecessor.
    auto takes = [&](const SingleConnectionVertex& r) {
        return rootIsSuccessor ? !r.incomingEdge && r.outgoingEdge : r.incomingEdge && !r.outgoingEdge;
    };
    auto make = [&](const SingleConnectionVertex& key, const Group& group) {
        Vertex* root = rootIsSuccessor ? key.successor() : key.predecessor();
        uint64_t rootEdges = rootIsSuccessor ? _graph->incomingEdgesCount(root) : _graph->outgoingEdgesCount(root);
        if (!inGraph(root) || rootEdges != group.size())
            return false;
        std::vector<Vertex*> vertices = verticesOf(group);
        std::vector<Edge*> edges;
        for (Vertex* vertex : vertices)
            edges.push_back(rootIsSuccessor ? _graph->firstOutgoingEdge(vertex) : _graph->firstIncomingEdge(vertex));
        auto cluster = adopt(newCluster<FanType>());
        cluster->setMembers(vertices, edges, root);
        giveNextClusterId(cluster.get());
        insertCluster(cluster.get());
        return true;
    };
    return reduceGroups<KeyPolicy>(records, takes, make);
}

bool Clusterizer::reduceCommonSuccessor(const Records& records)
{
    return reduceFan<ClusterType3, VertexBPairCallbacks>(records, true);
}

bool Clusterizer::reduceCommonPredecessor(const Records& records)
{
    return reduceFan<ClusterType4, VertexAPairCallbacks>(records, false);
}
