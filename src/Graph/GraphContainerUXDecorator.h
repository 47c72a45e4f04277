#pragma once
// The decorator the user interface locks while the user works on a graph.
// Locked, it shows a frozen view: the vertices and edges of the decorated
// container at lock time. Changes below reach the frozen view only in part:
// what is deleted leaves, what is new comes in, but a vertex the decorated
// container merely stops showing (a task just completed or re-dated) stays
// where the user is looking. Unlocking drops the frozen view and reports one
// structure change when the live view differs from it.
//
// The frozen view is an immutable snapshot (vertices, edges, per-vertex edge
// tables, section keys and counts). Every change builds a new one and swaps
// it in; readers on any thread take the current one for the length of one
// answer or one iterator, which keeps it alive. No lock is held across an
// iteration, so iterators never block locking, unlocking or each other.
//
// While locked, the vertex and edge sets, containsEdge, the has-edges
// questions, the per-vertex edge iterators and the sections answer from the
// frozen view. Everything else keeps answering from the decorated container,
// edgeWithForeignID and areConnected included.

#include "Graph/Graph.h"
#include "Graph/GraphContainerDecorator.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ZDatabase {

class GraphSnapshot;

class GraphContainerUXDecorator : public GraphContainerDecorator {
    ZF_CLASS(GraphContainerUXDecorator)
public:
    GraphContainerUXDecorator();

    // Freeze the decorated container's current view; nothing when locked.
    void lock();
    // Thaw; posts one structure change when the live view differs from the
    // frozen one. Nothing when unlocked.
    void unlock();
    bool isLocked() const;
    // Empties the frozen view (it stays locked).
    void clearFrozenState();

    bool containsEdge(const Edge* edge) const override;
    uint64_t sectionsCount() const override;
    int64_t sectionKeyAtIndex(uint64_t index) const override;
    uint64_t verticesCountInSection(uint64_t index) const override;
    // The database's did-commit: while locked, inserted edges between frozen
    // vertices join the view, deleted vertices and edges leave it.
    void postChangeNotification() override;

    uint64_t vertexCount() const override;
    Vertex* vertexWithId(int64_t identifier) const override;
    VertexIterator* vertexIterator() const override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    bool hasIncomingEdges(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;

    // Unlocked: re-post. Locked: merge the live view into the frozen one and
    // post when that changed it.
    void postStructureChange() override;
    // Locked, rebuilds the frozen sections when the decorated container's
    // sectioning changed; posts the content change either way.
    void postContentChange() override;

    ~GraphContainerUXDecorator() override;

protected:
    void free() override;

private:
    struct FrozenView;
    using FrozenViewPtr = std::shared_ptr<const FrozenView>;

    // The frozen view while locked, else null.
    FrozenViewPtr frozen() const;
    void setFrozen(FrozenViewPtr view);
    // A view of the snapshot with sections by the decorated container's keys.
    FrozenViewPtr makeView(GraphSnapshot* graph) const;
    // Merges the live view into the frozen one; true when the frozen view changed.
    bool merge();
    // Calls `visit` with every edge of the graph whose ends are both in `vertices`.
    template <class Visit>
    void forEachGraphEdgeAmong(const VertexTable& vertices, Visit visit) const;
    // The edges of the rows the commit being delivered inserted.
    std::vector<Edge*> insertedEdges() const;
    void decoratedDidCommit(ZFoundation::Notification*, void*);
    void stopObservingCommits();

    mutable std::mutex _stateMutex;
    bool _locked = false;
    FrozenViewPtr _frozen;
    // The decorated container's change notification while observed.
    ZFoundation::Notification* _observedCommits = nullptr;
};

} // namespace ZDatabase
