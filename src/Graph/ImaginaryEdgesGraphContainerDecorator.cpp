#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"

#include "Graph/Graph.h"
#include "Graph/GraphSnapshot.h"
#include "Graph/ImaginaryEdge.h"
#include "Graph/ImaginaryEdgeSearch.h"

#include <algorithm>

namespace ZDatabase {

ZF_DEFINE_CLASS(ImaginaryEdgesGraphContainerDecorator, GraphContainerDecorator)

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ImaginaryEdgesGraphContainerDecorator::ImaginaryEdgesGraphContainerDecorator() = default;

ImaginaryEdgesGraphContainerDecorator::~ImaginaryEdgesGraphContainerDecorator() = default;

ImaginaryEdgesGraphContainerDecorator* ImaginaryEdgesGraphContainerDecorator::initWithContainer(
    GraphContainer* container, const IGraph* fullGraph)
{
    GraphContainerDecorator::initWithContainer(container);
    _fullGraph = fullGraph;
    auto fresh = adopt(computeEdges());
    {
        std::lock_guard lock(_edgesMutex);
        _edges = fresh;
    }
    observeOwnNotifications();
    return this;
}

void ImaginaryEdgesGraphContainerDecorator::free()
{
    stopObservingOwnNotifications();
    {
        std::lock_guard lock(_edgesMutex);
        _edges.reset();
    }
    GraphContainerDecorator::free();
}

void ImaginaryEdgesGraphContainerDecorator::observeOwnNotifications()
{
    _recomputeNotification.addObserver<&ImaginaryEdgesGraphContainerDecorator::recomputeRequested>(this, this);
    _announceNotification.addObserver<&ImaginaryEdgesGraphContainerDecorator::announceRequested>(this, this);
}

void ImaginaryEdgesGraphContainerDecorator::stopObservingOwnNotifications()
{
    _recomputeNotification.removeObserver(this);
    _announceNotification.removeObserver(this);
}

ObjPtr<GraphSnapshot> ImaginaryEdgesGraphContainerDecorator::edges() const
{
    std::lock_guard lock(_edgesMutex);
    return _edges;
}

GraphSnapshot* ImaginaryEdgesGraphContainerDecorator::computeEdges() const
{
    GraphContainer* shown = decorated();
    uint64_t vertexCount = shown ? shown->vertexCount() : 0;
    auto vertices = std::make_unique<VertexTable>(std::clamp<uint64_t>(vertexCount, 10, 10240));
    auto edges = std::make_unique<EdgeKeyTable>(10240);
    if (shown) {
        std::unique_ptr<EdgeIterator> real(shown->edgeIterator());
        while (real && real->next())
            if (Edge* edge = real->current())
                edges->setValueForKeyUnlocked(edge->key(), edge);
        // Only vertices that belong to a graph take part.
        std::unique_ptr<VertexIterator> all(shown->vertexIterator());
        while (all && all->next())
            if (Vertex* vertex = all->current(); vertex && vertex->graph())
                vertices->setValueForKeyUnlocked(vertex->identifier(), vertex);
    }
    if (_fullGraph) {
        VertexTable::Iterator visible(*vertices);
        for (auto [source, target] : ImaginaryEdgeSearch::run(_fullGraph, visible)) {
            auto edge = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(source, target));
            edges->setValueForKeyUnlocked(edge->key(), edge.get());
        }
    }
    return (new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges));
}

void ImaginaryEdgesGraphContainerDecorator::requestRecompute()
{
    // Dropping the waiting request makes this one the only one.
    stopObservingOwnNotifications();
    observeOwnNotifications();
    _recomputeNotification.post();
}

void ImaginaryEdgesGraphContainerDecorator::postStructureChange()
{
    _forceAnnounce = true;
    requestRecompute();
}

void ImaginaryEdgesGraphContainerDecorator::postChangeNotification() { requestRecompute(); }

void ImaginaryEdgesGraphContainerDecorator::recompute()
{
    auto fresh = adopt(computeEdges());
    ObjPtr<GraphSnapshot> previous;
    {
        std::lock_guard lock(_edgesMutex);
        previous = _edges;
        _edges = fresh;
    }
    bool announced = _forceAnnounce || !previous || !fresh->hasEqualEdges(previous.get());
    _forceAnnounce = false;
    if (announced) {
        _announceNotification.removeObserver(this);
        _announceNotification.addObserver<&ImaginaryEdgesGraphContainerDecorator::announceRequested>(this, this);
        _announceNotification.post();
    }
}

void ImaginaryEdgesGraphContainerDecorator::announce() { postStructureChangeIfMade(); }

bool ImaginaryEdgesGraphContainerDecorator::containsEdge(const Edge* edge) const
{
    auto current = edges();
    return current && edge && current->edgeWithForeignID(edge->key()) != nullptr;
}

uint64_t ImaginaryEdgesGraphContainerDecorator::edgeCount() const
{
    auto current = edges();
    return current ? current->edgeCount() : 0;
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::edgeIterator() const
{
    auto current = edges();
    return current ? current->edgeIterator() : nullptr;
}

Edge* ImaginaryEdgesGraphContainerDecorator::edgeWithForeignID(ForeignID key) const
{
    auto current = edges();
    return current ? current->edgeWithForeignID(key) : nullptr;
}

bool ImaginaryEdgesGraphContainerDecorator::hasIncomingEdges(const Vertex* vertex) const
{
    auto current = edges();
    return current && current->hasIncomingEdges(vertex);
}

uint64_t ImaginaryEdgesGraphContainerDecorator::incomingEdgesCount(const Vertex* vertex) const
{
    auto current = edges();
    return current ? current->incomingEdgesCount(vertex) : 0;
}

bool ImaginaryEdgesGraphContainerDecorator::hasOutgoingEdges(const Vertex* vertex) const
{
    auto current = edges();
    return current && current->hasOutgoingEdges(vertex);
}

uint64_t ImaginaryEdgesGraphContainerDecorator::outgoingEdgesCount(const Vertex* vertex) const
{
    auto current = edges();
    return current ? current->outgoingEdgesCount(vertex) : 0;
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::outgoingEdgesIterator(const Vertex* vertex) const
{
    auto current = edges();
    return current ? current->outgoingEdgesIterator(vertex) : nullptr;
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::incomingEdgesIterator(const Vertex* vertex) const
{
    auto current = edges();
    return current ? current->incomingEdgesIterator(vertex) : nullptr;
}

bool ImaginaryEdgesGraphContainerDecorator::areConnected(const Vertex* a, const Vertex* b) const
{
    auto current = edges();
    return current && current->areConnected(a, b);
}

} // namespace ZDatabase
