/*
 * Adds imaginary edges to a decorated container, standing for paths of the full graph through
 * vertices the container does not show. A recompute builds a GraphSnapshot of them, reusing edges
 * of the previous one where it can, and swaps it in under _edgesMutex. Edge queries combine the
 * decorated container's answer with that of the current snapshot. Change posts first become a
 * recompute request, and the recompute decides whether an announcement follows. _forceAnnounce and
 * _decoratedChanged carry the kind of change until a recompute uses them up.
 */
#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"

#include "Foundation/ChainedIterator.h"
#include "Graph/Graph.h"
#include "Graph/GraphSnapshot.h"
#include "Graph/ImaginaryEdge.h"
#include "Graph/VertexNumbers.h"

#include <algorithm>
#include <memory_resource>
#include <vector>

namespace ZDatabase {

ZF_DEFINE_CLASS(ImaginaryEdgesGraphContainerDecorator, GraphContainerDecorator)

using ZFoundation::adopt;
using ZFoundation::ChainedIterator;
using ZFoundation::ObjPtr;

ImaginaryEdgesGraphContainerDecorator::ImaginaryEdgesGraphContainerDecorator() = default;

ImaginaryEdgesGraphContainerDecorator::~ImaginaryEdgesGraphContainerDecorator() = default;

// The full graph is kept as a bare pointer, so it must stay alive as long as recomputes can run.
// The base is set up first because the computation reads decorated(); with no earlier snapshot,
// every edge is made new.
ImaginaryEdgesGraphContainerDecorator* ImaginaryEdgesGraphContainerDecorator::initWithContainer(
    GraphContainer* container, const IGraph* fullGraph)
{
    GraphContainerDecorator::initWithContainer(container);
    _fullGraph = fullGraph;
    auto fresh = computeImaginaryEdges(nullptr);
    {
        // Only the swap is locked; the search itself does not hold up readers.
        std::lock_guard lock(_edgesMutex);
        _imaginary = fresh;
    }
    observeOwnNotifications();
    return this;
}

void ImaginaryEdgesGraphContainerDecorator::free()
{
    // Comes first, so that no waiting request reaches an object whose state is already being
    // released.
    stopObservingOwnNotifications();
    {
        std::lock_guard lock(_edgesMutex);
        _imaginary.reset();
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

// Hands out an owning pointer, so a query can finish on one snapshot even if a recompute replaces
// _imaginary meanwhile.
ObjPtr<GraphSnapshot> ImaginaryEdgesGraphContainerDecorator::imaginaryEdges() const
{
    std::lock_guard lock(_edgesMutex);
    return _imaginary;
}

namespace {

// Orders by the first id, then the second: (1, 9) comes before (2, 3), and (2, 3) before (2, 5).
bool imaginaryKeyBefore(const ForeignID& a, const ForeignID& b)
{
    return a.ids[0] != b.ids[0] ? a.ids[0] < b.ids[0] : a.ids[1] < b.ids[1];
}

} // namespace

// Returns the previous snapshot itself when nothing changed, otherwise a new one, possibly empty
// but not null. Without a decorated container or a full graph there are no imaginary edges.
ObjPtr<GraphSnapshot> ImaginaryEdgesGraphContainerDecorator::computeImaginaryEdges(const ObjPtr<GraphSnapshot>& previous)
{
    // Read and cleared at once, so the flag covers the changes since the last computation.
    bool decoratedChanged = _decoratedChanged;
    _decoratedChanged = false;
    std::vector<ObjPtr<Edge>> edges;
    size_t reused = 0;
    GraphContainer* shown = decorated();
    if (shown && _fullGraph) {
        // Only vertices that belong to a graph take part (the follower
        // leaves out the others).
        std::vector<Vertex*> visible;
        visible.reserve(shown->vertexCount());
        std::unique_ptr<VertexIterator> all(shown->vertexIterator());
        while (all && all->next())
            if (Vertex* vertex = all->current())
                visible.push_back(vertex);
        ImaginaryEdgeFollower::Answer answer = _follower.follow(_fullGraph, visible);
        // A partial answer only replaces some pairs of an earlier snapshot. With none to take the
        // rest from, the follower is made to start over.
        if (!answer.whole && !previous) {
            _follower.forget();
            answer = _follower.follow(_fullGraph, visible);
        }
        // The edge the previous snapshot has for the pair, when it has one.
        auto previousEdge = [&](Vertex* source, Vertex* target) -> Edge* {
            // Matching identifiers are not enough: the old edge must point at these very vertex
            // objects, or it would keep showing replaced ones.
            Edge* edge = previous ? previous->edgeWithForeignID(ForeignID(source->identifier(), target->identifier()))
                                  : nullptr;
            return edge && edge->source() == source && edge->target() == target ? edge : nullptr;
        };
        auto add = [&](Vertex* source, Vertex* target) {
            ForeignID key(source->identifier(), target->identifier());
            // An edge the decorated container shows under that key stays the one shown.
            if (shown->edgeWithForeignID(key))
                return;
            if (Edge* kept = previousEdge(source, target)) {
                edges.emplace_back(kept);
                ++reused;
                return;
            }
            edges.push_back(adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(source, target)));
        };
        // A partial answer implies a previous snapshot here, because the case without one was
        // searched again as a whole above.
        if (!answer.whole) {
            // The pairs of the vertices not searched again stay.
            VertexNumbers searched(answer.searched.data(), answer.searched.size(), std::pmr::new_delete_resource());
            searched.insertDistinct(answer.searched.size());
            for (const auto& entry : previous->edges().entries()) {
                Edge* edge = entry.value();
                // These edges are dropped now and come back through answer.pairs if they still
                // hold.
                if (searched.find(edge->source()) != VertexNumbers::kNone)
                    continue;
                // Kept edges passed this test when they were added, so it is repeated only after
                // the decorated container's structure changed.
                if (decoratedChanged && shown->edgeWithForeignID(edge->key()))
                    continue;
                edges.emplace_back(edge);
                ++reused;
            }
        }
        for (auto [source, target] : answer.pairs)
            add(source, target);
    }
    // Both counts are needed. With 5 edges before, dropping one gives 4 reused of 4, which differs
    // from 5; adding one gives 5 reused of 6. Only 5 of 5 means the same set, and returning the
    // same pointer spares recompute the comparison.
    if (previous && reused == edges.size() && reused == previous->edgeCount())
        return previous;
    // Sorting makes the insertion order depend on the keys alone, not on which edges were kept and
    // which were found anew.
    std::sort(edges.begin(), edges.end(),
              [](const ObjPtr<Edge>& a, const ObjPtr<Edge>& b) { return imaginaryKeyBefore(a->key(), b->key()); });
    auto table = std::make_unique<EdgeKeyTable>(1024);
    // The table is still local to this call, so the unlocked setter is enough.
    for (const ObjPtr<Edge>& edge : edges)
        table->setValueForKeyUnlocked(edge->key(), edge.get());
    return adopt((new GraphSnapshot())->initWithTables(nullptr, std::move(table)));
}

void ImaginaryEdgesGraphContainerDecorator::requestRecompute()
{
    // Dropping the waiting request makes this one the only one.
    stopObservingOwnNotifications();
    // Observers must be back in place before the post, or the request would reach nobody.
    observeOwnNotifications();
    _recomputeNotification.post();
}

// Both flags are set before the request, for the recompute to find. They stay set if further
// requests replace this one, so a later plain change does not weaken a structure change.
void ImaginaryEdgesGraphContainerDecorator::postStructureChange()
{
    _forceAnnounce = true;
    _decoratedChanged = true;
    requestRecompute();
}

// Sets no flag: listeners hear of such a change only if the imaginary edges turn out different.
void ImaginaryEdgesGraphContainerDecorator::postChangeNotification() { requestRecompute(); }

// Takes the old snapshot, computes the new one from it, and stores that before any announcement,
// so that listeners who query in response see the new edges.
void ImaginaryEdgesGraphContainerDecorator::recompute()
{
    ObjPtr<GraphSnapshot> previous = imaginaryEdges();
    ObjPtr<GraphSnapshot> fresh = computeImaginaryEdges(previous);
    {
        std::lock_guard lock(_edgesMutex);
        _imaginary = fresh;
    }
    // The decorated container's own edges change only with a structure
    // change of it, which forces the announcement.
    bool announced = _forceAnnounce || !previous || (fresh != previous && !fresh->hasEqualEdges(previous.get()));
    // Cleared before posting, so a structure change arriving during the announcement can set it
    // again for the next round.
    _forceAnnounce = false;
    if (announced) {
        // Observing afresh drops an announcement still waiting, so listeners are not told twice.
        _announceNotification.removeObserver(this);
        _announceNotification.addObserver<&ImaginaryEdgesGraphContainerDecorator::announceRequested>(this, this);
        _announceNotification.post();
    }
}

void ImaginaryEdgesGraphContainerDecorator::announce() { postStructureChangeIfMade(); }

// Edge queries: the decorated container's edges, then the imaginary ones.

bool ImaginaryEdgesGraphContainerDecorator::containsEdge(const Edge* edge) const
{
    // Goes by key, so another edge object with the same key counts as contained.
    return edge && edgeWithForeignID(edge->key()) != nullptr;
}

uint64_t ImaginaryEdgesGraphContainerDecorator::edgeCount() const
{
    auto imaginary = imaginaryEdges();
    // The two counts can be added because imaginary edges whose key the decorated container
    // already had were left out: 7 own and 2 imaginary edges give 9.
    return GraphContainerDecorator::edgeCount() + (imaginary ? imaginary->edgeCount() : 0);
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::edgeIterator() const
{
    auto imaginary = imaginaryEdges();
    // Either side may be null here, the second when there is no snapshot.
    return ChainedIterator<Edge*>::join(GraphContainerDecorator::edgeIterator(),
                                        imaginary ? imaginary->edgeIterator() : nullptr);
}

Edge* ImaginaryEdgesGraphContainerDecorator::edgeWithForeignID(ForeignID key) const
{
    // The decorated container's edge wins, so an imaginary one cannot hide it under the same key.
    if (Edge* edge = GraphContainerDecorator::edgeWithForeignID(key))
        return edge;
    auto imaginary = imaginaryEdges();
    return imaginary ? imaginary->edgeWithForeignID(key) : nullptr;
}

bool ImaginaryEdgesGraphContainerDecorator::hasIncomingEdges(const Vertex* vertex) const
{
    // Asking the decorated container first avoids taking the lock when it already settles the
    // answer.
    if (GraphContainerDecorator::hasIncomingEdges(vertex))
        return true;
    auto imaginary = imaginaryEdges();
    return imaginary && imaginary->hasIncomingEdges(vertex);
}

uint64_t ImaginaryEdgesGraphContainerDecorator::incomingEdgesCount(const Vertex* vertex) const
{
    auto imaginary = imaginaryEdges();
    return GraphContainerDecorator::incomingEdgesCount(vertex) + (imaginary ? imaginary->incomingEdgesCount(vertex) : 0);
}

bool ImaginaryEdgesGraphContainerDecorator::hasOutgoingEdges(const Vertex* vertex) const
{
    if (GraphContainerDecorator::hasOutgoingEdges(vertex))
        return true;
    auto imaginary = imaginaryEdges();
    return imaginary && imaginary->hasOutgoingEdges(vertex);
}

uint64_t ImaginaryEdgesGraphContainerDecorator::outgoingEdgesCount(const Vertex* vertex) const
{
    auto imaginary = imaginaryEdges();
    return GraphContainerDecorator::outgoingEdgesCount(vertex) + (imaginary ? imaginary->outgoingEdgesCount(vertex) : 0);
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::outgoingEdgesIterator(const Vertex* vertex) const
{
    auto imaginary = imaginaryEdges();
    return ChainedIterator<Edge*>::join(GraphContainerDecorator::outgoingEdgesIterator(vertex),
                                        imaginary ? imaginary->outgoingEdgesIterator(vertex) : nullptr);
}

EdgeIterator* ImaginaryEdgesGraphContainerDecorator::incomingEdgesIterator(const Vertex* vertex) const
{
    auto imaginary = imaginaryEdges();
    return ChainedIterator<Edge*>::join(GraphContainerDecorator::incomingEdgesIterator(vertex),
                                        imaginary ? imaginary->incomingEdgesIterator(vertex) : nullptr);
}

bool ImaginaryEdgesGraphContainerDecorator::areConnected(const Vertex* a, const Vertex* b) const
{
    // An imaginary edge counts as a connection too, although the full graph has no direct edge
    // between its ends.
    if (GraphContainerDecorator::areConnected(a, b))
        return true;
    auto imaginary = imaginaryEdges();
    return imaginary && imaginary->areConnected(a, b);
}

} // namespace ZDatabase
