// The chain reduction. Record vertices that follow each other directly form
// chains (each record has at most one edge each way, so a chain is a simple
// directed path); each chain is extended by at most one vertex at either end
// and becomes one ClusterType1. Then single edges from a source into a
// branching vertex, or from a merging vertex into a sink, become pair chains.
//
// No chain of one pass shares a vertex with another: an extension vertex is
// no record vertex, the start's predecessor is taken only when the start is
// its only successor (and the end's successor only when the end is its only
// predecessor), and a pair edge never touches a chain of the same pass.
//
// Chains are found in the record table's order, which fixes their
// identifiers. Neighbours are told apart by identity.

#include "Graph/Graph.h"
#include "Layout/ClusterTypes.h"
#include "Layout/Clusterizer.h"

#include <memory>
#include <unordered_map>

using namespace ZDatabase;
using ZFoundation::adopt;

namespace {

// The record vertices' neighbours among each other.
struct ChainLinks {
    std::unordered_map<const Vertex*, std::pair<Vertex*, Vertex*>> links;  // previous, next

    explicit ChainLinks(const Clusterizer::Records& records)
    {
        links.reserve(records.count());
        for (const SingleConnectionVertex& record : records)
            links.emplace(record.vertex.get(), std::pair<Vertex*, Vertex*>{nullptr, nullptr});
        for (const SingleConnectionVertex& record : records) {
            auto& own = links[record.vertex.get()];
            if (Vertex* p = record.predecessor(); p && links.count(p))
                own.first = p;
            if (Vertex* s = record.successor(); s && links.count(s))
                own.second = s;
        }
    }
    Vertex* previous(const Vertex* v) const { return links.at(v).first; }
    Vertex* next(const Vertex* v) const { return links.at(v).second; }
};

} // namespace

bool Clusterizer::reduceChains(const Records& records)
{
    if (records.isEmpty())
        return false;
    ChainLinks chains(records);
    std::unordered_set<const Vertex*> seen;
    seen.reserve(records.count());
    bool inserted = false;
    bool closed = false;
    for (const SingleConnectionVertex& record : records) {
        Vertex* vertex = record.vertex.get();
        if (seen.count(vertex) || (!chains.previous(vertex) && !chains.next(vertex)))
            continue;
        // Back to the start; a component that comes back around has none.
        Vertex* start = vertex;
        bool cycle = false;
        while (Vertex* previous = chains.previous(start)) {
            if ((cycle = previous == vertex))
                break;
            start = previous;
        }
        if (cycle) {
            closed = true;
            for (Vertex* v = vertex; seen.insert(v).second; v = chains.next(v)) {
            }
            continue;
        }
        Vertex* end = start;
        seen.insert(start);
        while (Vertex* next = chains.next(end)) {
            end = next;
            seen.insert(end);
        }
        // One vertex more at each end when it has no other edge that way.
        if (Edge* in = _graph->firstIncomingEdge(start); in && _graph->outgoingEdgesCount(in->source()) == 1)
            start = in->source();
        if (Edge* out = _graph->firstOutgoingEdge(end); out && _graph->incomingEdgesCount(out->target()) == 1)
            end = out->target();
        inserted |= insertChain(start, end);
    }
    // A closed chain (only possible in a cyclic graph) fails the reduction;
    // what it inserted stays and is reported as a change.
    if (closed)
        return inserted;
    return insertPairChains() || inserted;
}

bool Clusterizer::insertChain(Vertex* start, Vertex* end)
{
    std::vector<Vertex*> vertices{start};
    std::vector<Edge*> edges;
    for (Vertex* last = start; last != end;) {
        Edge* edge = _graph->firstOutgoingEdge(last);
        if (!edge || edges.size() > _graph->vertexCount())
            return false;
        edges.push_back(edge);
        last = edge->target();
        vertices.push_back(last);
    }
    auto cluster = adopt(newCluster<ClusterType1>());
    cluster->setChain(vertices, edges);
    giveNextClusterId(cluster.get());
    insertCluster(cluster.get());
    return true;
}

bool Clusterizer::insertPairChains()
{
    ZFoundation::HashTableTObject<Edge> pairs;
    std::unique_ptr<EdgeIterator> edges(_graph->edgeIterator());
    while (edges->next()) {
        Edge* edge = edges->current();
        Vertex* u = edge->source();
        Vertex* v = edge->target();
        bool sourceIntoBranch = !_graph->hasIncomingEdges(u) && _graph->outgoingEdgesCount(u) == 1 &&
                                _graph->hasOutgoingEdges(v) && _graph->incomingEdgesCount(v) == 1;
        bool mergeIntoSink = !_graph->hasOutgoingEdges(v) && _graph->incomingEdgesCount(v) == 1 &&
                             _graph->hasIncomingEdges(u) && _graph->outgoingEdgesCount(u) == 1;
        if (sourceIntoBranch || mergeIntoSink)
            pairs.add(edge);
    }
    bool inserted = false;
    for (Edge* edge : pairs) {
        if (!inGraph(edge->source()) || !inGraph(edge->target()))
            continue;
        auto cluster = adopt(newCluster<ClusterType1>());
        cluster->setChain({edge->source(), edge->target()}, {edge});
        giveNextClusterId(cluster.get());
        insertCluster(cluster.get());
        inserted = true;
    }
    return inserted;
}
