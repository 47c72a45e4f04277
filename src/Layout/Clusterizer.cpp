// Construction, the step and its order, the isolated-vertex reduction and the
// insertion every other reduction ends with. Inserting a cluster keeps the
// working graph whole: every edge between a remaining vertex and a member is
// either replaced by a ClusterEdge (into the entry, out of the exit) or was
// a member edge; the reductions accept only groups where no other edge
// exists.

#include "Layout/Clusterizer.h"

#include "Graph/Graph.h"
#include "Layout/ClusterEdge.h"
#include "Layout/ClusterType5.h"
#include "Layout/ClusterTypes.h"

#include <memory>
#include <unordered_map>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

Clusterizer::Clusterizer(const IGraph* component)
{
    _graph = adopt((new Graph())->initInMemory());
    // Nobody observes the working graph.
    _graph->setReportingChanges(false);
    if (!component)
        return;
    std::unordered_map<const Vertex*, Vertex*> copies;
    copies.reserve(component->vertexCount());
    std::unique_ptr<VertexIterator> vertices(component->vertexIterator());
    while (vertices && vertices->next()) {
        Vertex* vertex = vertices->current();
        auto copy = adopt(vertex->copy(true));
        if (!copy)
            continue;
        _graph->addVertex(copy.get());
        copies[vertex] = copy.get();
    }
    std::unique_ptr<EdgeIterator> edges(component->edgeIterator());
    while (edges && edges->next()) {
        Edge* edge = edges->current();
        auto source = copies.find(edge->source());
        auto target = copies.find(edge->target());
        // An edge leaving the component has nothing to join.
        if (source == copies.end() || target == copies.end())
            continue;
        auto plain = adopt(_graph->createEdge(&Edge::ownClass(), source->second, target->second));
        _graph->addEdge(plain.get());
    }
}

Clusterizer::~Clusterizer() = default;

template <class T>
T* Clusterizer::newCluster() const
{
    return static_cast<T*>(_graph->createVertex(&T::ownClass()));
}

template ClusterType0* Clusterizer::newCluster<ClusterType0>() const;
template ClusterType1* Clusterizer::newCluster<ClusterType1>() const;
template ClusterType2* Clusterizer::newCluster<ClusterType2>() const;
template ClusterType3* Clusterizer::newCluster<ClusterType3>() const;
template ClusterType4* Clusterizer::newCluster<ClusterType4>() const;
template ClusterType5* Clusterizer::newCluster<ClusterType5>() const;

void Clusterizer::giveNextClusterId(Cluster* cluster) { cluster->setClusterId(_nextClusterId--); }

bool Clusterizer::inGraph(const Vertex* vertex) const { return vertex && vertex->graph() == _graph.get(); }

bool Clusterizer::step()
{
    bool isolated = _stepCount == 0 && reduceIsolatedVertices();
    std::unique_ptr<Records> records(findSingleConnectionVertices(_graph.get()));
    bool changed = isolated;
    if (!changed) {
        if (!records->isEmpty())
            changed = reduceChains(*records);
        if (!changed && !records->isEmpty())
            changed = reduceParallelVertices(*records);
        if (!changed && !records->isEmpty())
            changed = reduceCommonSuccessor(*records);
        if (!changed && !records->isEmpty())
            changed = reduceCommonPredecessor(*records);
        if (!changed)
            changed = reduceDirectedPaths();
    }
    ++_stepCount;
    return changed;
}

bool Clusterizer::reduceIsolatedVertices()
{
    bool noEdges = _graph->edgeCount() == 0;
    std::vector<Vertex*> isolated;
    std::unique_ptr<VertexIterator> vertices(_graph->vertexIterator());
    while (vertices->next()) {
        Vertex* vertex = vertices->current();
        if (noEdges || (!_graph->hasIncomingEdges(vertex) && !_graph->hasOutgoingEdges(vertex)))
            isolated.push_back(vertex);
    }
    if (isolated.empty())
        return false;
    auto cluster = adopt(newCluster<ClusterType0>());
    for (Vertex* vertex : isolated)
        cluster->addVertex(vertex);
    giveNextClusterId(cluster.get());
    // The members had no edges; they are left without an owning graph.
    for (Vertex* vertex : isolated)
        _graph->removeVertex(vertex, true);
    _graph->addVertex(cluster.get());
    return true;
}

void Clusterizer::insertCluster(Cluster* cluster)
{
    _graph->addVertex(cluster);
    auto link = [&](Edge* replaced, Vertex* source, Vertex* target) {
        auto edge = adopt(static_cast<ClusterEdge*>(_graph->createEdge(&ClusterEdge::ownClass(), source, target)));
        edge->setReplacedEdge(replaced);
        _graph->addEdge(edge.get());
    };
    // The edges are taken before any is added.
    if (Vertex* entry = cluster->entryVertex(false))
        for (const ObjPtr<Edge>& edge : edgesOf(entry, true, false))
            if (!cluster->isMemberEdge(edge.get()))
                link(edge.get(), edge->source(), cluster);
    if (Vertex* exit = cluster->exitVertex(false))
        for (const ObjPtr<Edge>& edge : edgesOf(exit, false, true))
            if (!cluster->isMemberEdge(edge.get()))
                link(edge.get(), cluster, edge->target());
    std::vector<Vertex*> members;
    {
        std::lock_guard lock(cluster->memberVertices().mutex());
        for (Vertex* vertex : cluster->memberVertices())
            members.push_back(vertex);
    }
    for (Vertex* vertex : members) {
        removeWithEdges(vertex);
        vertex->setGraph(cluster);
    }
}

std::vector<ObjPtr<Edge>> Clusterizer::edgesOf(const Vertex* vertex, bool incoming, bool outgoing) const
{
    std::vector<ObjPtr<Edge>> edges;
    for (bool in : {true, false}) {
        if (!(in ? incoming : outgoing))
            continue;
        std::unique_ptr<EdgeIterator> side(in ? _graph->incomingEdgesIterator(vertex)
                                              : _graph->outgoingEdgesIterator(vertex));
        while (side && side->next())
            edges.emplace_back(side->current());
    }
    return edges;
}

void Clusterizer::removeWithEdges(Vertex* vertex)
{
    // The edges go one by one: the graph's own removal would gather them in
    // a full-size Set per side.
    for (const ObjPtr<Edge>& edge : edgesOf(vertex, true, true))
        _graph->removeEdge(edge.get());
    _graph->removeVertex(vertex, false);
}
