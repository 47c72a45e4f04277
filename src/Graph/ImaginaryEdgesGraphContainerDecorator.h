#pragma once
// A decorator for filtered task graphs: besides the decorated container's
// vertices and edges it shows an imaginary edge A -> B wherever the full
// graph leads from visible A to visible B through hidden vertices only (and
// A and B are not joined directly), so that dependencies through hidden
// tasks stay visible.
//
// The imaginary edges are recomputed after every structure change of the
// decorated container and every commit, by an ImaginaryEdgeFollower: only
// the visible vertices a change can reach are searched again, the pairs of
// the others stay with their edges. Edges are entered in the order of their
// keys, so that equal answers make equal tables however they were found. Requests go through a private
// notification; each request drops the one still waiting in the delivery
// queue, so a burst of changes leads to one recomputation, run after
// everything queued before the last request. A recomputation announces a
// structure change after every structure change below, and after a commit
// only when the edges changed.
//
// The edge queries answer with the decorated container's edges followed by
// the imaginary ones. The imaginary edges are an immutable snapshot replaced
// as a whole: readers on any thread may keep an edge iterator across a
// recomputation. The vertex queries, the edge Sets and the first edges
// answer from the decorated container alone.

#include "Foundation/Notification.h"
#include "Graph/GraphContainerDecorator.h"
#include "Graph/ImaginaryEdgeFollower.h"

#include <mutex>

namespace ZDatabase {

class GraphSnapshot;

class ImaginaryEdgesGraphContainerDecorator : public GraphContainerDecorator {
    ZF_CLASS(ImaginaryEdgesGraphContainerDecorator)
public:
    ImaginaryEdgesGraphContainerDecorator();

    // `fullGraph` has every vertex and edge, hidden ones included; it is not
    // retained and must outlive the decorator. Computes the edges at once.
    ImaginaryEdgesGraphContainerDecorator* initWithContainer(GraphContainer* container, const IGraph* fullGraph);

    // Computes the imaginary edges anew; announces when asked to or when
    // they changed.
    virtual void recompute();
    // Posts the structure change.
    virtual void announce();

    bool containsEdge(const Edge* edge) const override;
    // The did-commit handler: requests a recomputation.
    void postChangeNotification() override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID key) const override;
    bool hasIncomingEdges(const Vertex* vertex) const override;
    // Imaginary edges included, as the edge iterators yield them.
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;
    bool areConnected(const Vertex* a, const Vertex* b) const override;
    // Requests a recomputation that announces in any case.
    void postStructureChange() override;

    ~ImaginaryEdgesGraphContainerDecorator() override;

protected:
    void free() override;

private:
    // The current imaginary edges, or null before the first computation.
    ZFoundation::ObjPtr<GraphSnapshot> imaginaryEdges() const;
    // The imaginary edges now: a new snapshot, or `previous` when they are
    // the same edges.
    ZFoundation::ObjPtr<GraphSnapshot> computeImaginaryEdges(const ZFoundation::ObjPtr<GraphSnapshot>& previous);
    void requestRecompute();
    void recomputeRequested(ZFoundation::Notification*, void*) { recompute(); }
    void announceRequested(ZFoundation::Notification*, void*) { announce(); }
    void observeOwnNotifications();
    void stopObservingOwnNotifications();

    mutable std::mutex _edgesMutex;
    ZFoundation::ObjPtr<GraphSnapshot> _imaginary;
    const IGraph* _fullGraph = nullptr;
    ZFoundation::Notification _recomputeNotification;
    ZFoundation::Notification _announceNotification;
    bool _forceAnnounce = false;
    // The decorated container posted a structure change since the last
    // recompute: the edges it shows may have changed.
    bool _decoratedChanged = true;
    ImaginaryEdgeFollower _follower;
};

} // namespace ZDatabase
