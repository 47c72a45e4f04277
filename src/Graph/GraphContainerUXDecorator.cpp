/*
 * Holds still what a decorated container shows: while locked, vertices and edges that the
 * container drops stay visible unless they are deleted. lock builds a FrozenView, and the query
 * overrides read it until unlock. Structure changes and commits reach the view through merge,
 * which adds what is new and removes what is deleted, and through the decorator's own commit
 * handler, which adds inserted edges. An installed view is not edited; a new one is built and
 * swapped in under _stateMutex, so a reader that holds the former one is not disturbed.
 */
#include "Graph/GraphContainerUXDecorator.h"

#include "Database/Database.h"
#include "Database/Model.h"
#include "Foundation/IChangeObserving.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/GraphSnapshot.h"

#include <algorithm>
#include <unordered_map>

namespace ZDatabase {

ZF_DEFINE_CLASS(GraphContainerUXDecorator, GraphContainerDecorator)

using ZFoundation::adopt;
using ZFoundation::Notification;
using ZFoundation::ObjPtr;

// The two vectors run in parallel: sectionCounts[i] belongs to sectionKeys[i]. Both stay empty
// when the decorated container has no sectioning.
struct GraphContainerUXDecorator::FrozenView {
    ObjPtr<GraphSnapshot> graph;
    // Sorted by the decorated container's order, with the vertex count of each.
    std::vector<int64_t> sectionKeys;
    std::vector<uint64_t> sectionCounts;
};

GraphContainerUXDecorator::GraphContainerUXDecorator() = default;

GraphContainerUXDecorator::~GraphContainerUXDecorator() = default;

void GraphContainerUXDecorator::free()
{
    // Has to happen before the base free deletes this object, or the next commit would call
    // decoratedDidCommit on it.
    stopObservingCommits();
    setFrozen(nullptr);
    GraphContainerDecorator::free();
}

// Hands out a shared reference, so the caller's view lives on even if it is swapped or dropped
// meanwhile. Null means not locked, which sends the queries to the decorated container.
GraphContainerUXDecorator::FrozenViewPtr GraphContainerUXDecorator::frozen() const
{
    std::lock_guard lock(_stateMutex);
    return _locked ? _frozen : nullptr;
}

void GraphContainerUXDecorator::setFrozen(FrozenViewPtr view)
{
    // Declared before the lock guard so that it is destroyed after it: the former view, perhaps
    // with the last reference to its graph, is then released outside the mutex.
    FrozenViewPtr old;
    std::lock_guard lock(_stateMutex);
    old = std::move(_frozen);
    _frozen = std::move(view);
}

bool GraphContainerUXDecorator::isLocked() const
{
    std::lock_guard lock(_stateMutex);
    return _locked;
}

// Counts the graph's vertices by section key, then sorts the distinct keys. With ascending order,
// vertices of keys 3, 1 and 3 give sectionKeys {1, 3} and sectionCounts {1, 2}. The keys are asked
// from the decorated container now, so a second call with the same graph can give other sections.
GraphContainerUXDecorator::FrozenViewPtr GraphContainerUXDecorator::makeView(GraphSnapshot* graph) const
{
    auto view = std::make_shared<FrozenView>();
    // Callers pass the pointer of a temporary that dies at the end of their statement; this
    // reference keeps the graph alive.
    view->graph = graph;
    GraphContainer* live = decorated();
    if (!live || !live->supportsSectioning())
        return view;
    std::unordered_map<int64_t, uint64_t> counts;
    for (const auto& entry : graph->vertices().entries())
        ++counts[live->sectionKeyForVertex(entry.value())];
    for (const auto& [key, count] : counts)
        view->sectionKeys.push_back(key);
    std::sort(view->sectionKeys.begin(), view->sectionKeys.end(),
              [live](int64_t a, int64_t b) { return live->compareSectionKeys(a, b) < 0; });
    // Filled only after the sort, so that the counts follow the final order of the keys.
    for (int64_t key : view->sectionKeys)
        view->sectionCounts.push_back(counts[key]);
    return view;
}

void GraphContainerUXDecorator::lock()
{
    GraphContainer* live = decorated();
    if (!live || isLocked())
        return;
    // Built outside the mutex, since it copies the whole container and calls into it.
    FrozenViewPtr view = makeView(adopt(GraphSnapshot::makeFromGraph(live)).get());
    {
        std::lock_guard lock(_stateMutex);
        // Asked again because another call may have locked while the view was being built; this
        // view is then dropped and no second observer is added.
        if (_locked)
            return;
        _locked = true;
        _frozen = std::move(view);
    }
    if (ZFoundation::IChangeObserving* commits = live->changeObserving()) {
        // Remembered so that stopObservingCommits removes the observer from the very notification
        // it was added to.
        _observedCommits = commits->changeNotification();
        _observedCommits->addObserver<&GraphContainerUXDecorator::decoratedDidCommit>(this, this);
    }
}

void GraphContainerUXDecorator::unlock()
{
    ObjPtr<Object> keep(this); // an observer of the post may drop the last reference
    FrozenViewPtr view;
    {
        std::lock_guard lock(_stateMutex);
        if (!_locked)
            return;
        // From here on queries read the decorated container; the view is moved out and kept for
        // the comparison below.
        _locked = false;
        view = std::move(_frozen);
    }
    stopObservingCommits();
    GraphContainer* live = decorated();
    // Observers hear of the unlock only if the decorated container now shows something other than
    // the frozen view did.
    if (live && view && !view->graph->showsSameAs(live))
        postStructureChangeIfMade();
}

void GraphContainerUXDecorator::stopObservingCommits()
{
    if (_observedCommits)
        _observedCommits->removeObserver(this);
    // Makes a second call do nothing, so free may follow unlock.
    _observedCommits = nullptr;
}

// Swaps in a snapshot made without tables but stays locked, so queries do not fall through to the
// decorated container. A later merge fills the view again from what that container shows.
void GraphContainerUXDecorator::clearFrozenState()
{
    if (isLocked())
        setFrozen(makeView(adopt((new GraphSnapshot())->initWithTables(nullptr, nullptr)).get()));
}

// Visits the edges with both ends in the table, matched by identifier. It reads the model graph,
// not the decorated container.
template <class Visit>
void GraphContainerUXDecorator::forEachGraphEdgeAmong(const VertexTable& among, Visit visit) const
{
    Graph* full = graph();
    if (!full)
        return;
    auto visitIfAmong = [&](Edge* edge) {
        if (edge && edge->source() && edge->target() && among.containsKey(edge->source()->identifier()) &&
            among.containsKey(edge->target()->identifier()))
            visit(edge);
    };
    // A view of a good part of the graph reads the graph's edges in one walk;
    // a small one reads the edges of its own vertices.
    if (among.count() * 4 >= full->vertexCount()) {
        // In a graph of 1000 vertices, a table of 250 takes this walk (250 * 4 = 1000), one of 249
        // does not.
        std::unique_ptr<EdgeIterator> edges(full->edgeIterator());
        while (edges && edges->next())
            visitIfAmong(edges->current());
        return;
    }
    // Outgoing edges are enough: each edge leaves one vertex, so it is visited once, where reading
    // incoming edges too would visit it twice.
    for (const auto& entry : among.entries()) {
        // The graph may no longer have a vertex that the table still lists; it is skipped.
        Vertex* source = full->vertexWithId(entry.key());
        if (!source || !full->hasOutgoingEdges(source))
            continue;
        std::unique_ptr<EdgeIterator> edges(full->outgoingEdgesIterator(source));
        while (edges && edges->next())
            visitIfAmong(edges->current());
    }
}

// Joins the frozen view with what the decorated container shows now, less what is deleted. With 1,
// 2, 3 frozen, 2, 3, 4 shown and 3 deleted, the result holds 1, 2 and 4. Returns whether the
// result differs from the view it started with.
bool GraphContainerUXDecorator::merge()
{
    FrozenViewPtr view = frozen();
    GraphContainer* live = decorated();
    if (!view || !live)
        return false;

    auto vertices = std::make_unique<VertexTable>(10240);
    auto takeVertex = [&](Vertex* vertex) {
        if (vertex && !live->isVertexDeleted(vertex))
            vertices->setValueForKeyUnlocked(vertex->identifier(), vertex);
    };
    for (const auto& entry : view->graph->vertices().entries())
        takeVertex(entry.value());
    std::unique_ptr<VertexIterator> liveVertices(live->vertexIterator());
    while (liveVertices && liveVertices->next())
        takeVertex(liveVertices->current());

    // The vertex table must be complete by now, because takeEdge refuses an edge whose ends are
    // not in it.
    auto edges = std::make_unique<EdgeKeyTable>(10240);
    auto takeEdge = [&](Edge* edge) {
        if (!edge || live->isEdgeDeleted(edge))
            return;
        Vertex* source = edge->source();
        Vertex* target = edge->target();
        if (!source || !target || live->isVertexDeleted(source) || live->isVertexDeleted(target))
            return;
        if (!vertices->containsKey(source->identifier()) || !vertices->containsKey(target->identifier()))
            return;
        edges->setValueForKeyUnlocked(edge->key(), edge);
    };
    for (const auto& entry : view->graph->edges().entries())
        takeEdge(entry.value());
    std::unique_ptr<EdgeIterator> liveEdges(live->edgeIterator());
    while (liveEdges && liveEdges->next())
        takeEdge(liveEdges->current());
    // Edges of the graph between frozen vertices belong to the frozen view,
    // also those the decorated container hides.
    forEachGraphEdgeAmong(*vertices, takeEdge);

    auto merged = adopt((new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges)));
    bool changed = !merged->isEqualToSnapshot(view->graph.get());
    // Asked again, as the lock may have ended since the start. The view is replaced even when the
    // graph came out equal, since its sections may have changed.
    if (frozen())
        setFrozen(makeView(merged.get()));
    return changed;
}

// Looks after objects that only the frozen view still shows. An updated one leads to a content
// change, a deleted one to a merge; those the decorated container still shows are left to its own
// notifications.
void GraphContainerUXDecorator::decoratedDidCommit(Notification*, void*)
{
    FrozenViewPtr view = frozen();
    GraphContainer* live = decorated();
    if (!view || !live)
        return;
    int content = 0;
    int structure = 0;
    for (const auto& entry : view->graph->vertices().entries()) {
        int concern = live->concernsObject(entry.value());
        if (concern != 0 && !live->vertexWithId(entry.key())) {
            (concern == 2 ? structure : content) = 1;
            break;
        }
    }
    for (const auto& entry : view->graph->edges().entries()) {
        int concern = live->concernsObject(entry.value());
        if (concern != 0 && !live->edgeWithForeignID(entry.key())) {
            ++(concern == 2 ? structure : content);
            break;
        }
    }
    // Finds links added between vertices of the view: 5 such edges in the graph against 4 in the
    // view call for a merge.
    uint64_t graphEdges = 0;
    forEachGraphEdgeAmong(view->graph->vertices(), [&](Edge*) { ++graphEdges; });
    if (graphEdges > view->graph->edgeCount())
        ++structure;

    if (content > 0)
        postContentChangeIfMade();
    // A merge that leaves the view's graph equal posts nothing.
    if (structure > 0 && merge())
        postStructureChangeIfMade();
}

// The decorator's own commit handler. It does not post the change notification, which belongs to
// the decorated container, but uses the commit to update the frozen view. Unlike merge it takes in
// no new vertices, only new edges between vertices already there.
void GraphContainerUXDecorator::postChangeNotification()
{
    FrozenViewPtr view = frozen();
    GraphContainer* live = decorated();
    if (!view || !live)
        return;
    // Stays valid past the setFrozen below, because view holds its own reference.
    const GraphSnapshot& current = *view->graph;
    auto stays = [&](const Vertex* vertex) {
        return vertex && current.vertices().containsKey(vertex->identifier()) && !live->isVertexDeleted(vertex);
    };
    // New links between vertices that stay in the view join it.
    std::vector<Edge*> joining;
    // An edge whose key the view already has, for instance through an earlier merge, does not join
    // again.
    for (Edge* edge : insertedEdges())
        if (stays(edge->source()) && stays(edge->target()) && !current.edgeWithForeignID(edge->key()))
            joining.push_back(edge);
    bool leaving = false;
    // Only whether something leaves matters here, so both scans end at the first deleted object.
    for (auto it = current.vertices().entriesBegin(); !leaving && it != current.vertices().entriesEnd(); ++it)
        leaving = live->isVertexDeleted(it.value());
    for (auto it = current.edges().entriesBegin(); !leaving && it != current.edges().entriesEnd(); ++it)
        leaving = live->isEdgeDeleted(it.value());
    if (joining.empty() && !leaving)
        return;

    // The size follows the view within bounds: 3 vertices give 10, 500 give 500 and 50000 give
    // 10240.
    auto vertices = std::make_unique<VertexTable>(std::clamp<uint64_t>(current.vertexCount(), 10, 10240));
    for (const auto& entry : current.vertices().entries())
        if (!live->isVertexDeleted(entry.value()))
            vertices->setValueForKeyUnlocked(entry.key(), entry.value());
    auto edges = std::make_unique<EdgeKeyTable>(10240);
    // An edge also goes when one of its ends goes, even if its own row remains, so the new graph
    // has no edge to a vertex it lacks.
    for (const auto& entry : current.edges().entries())
        if (!live->isEdgeDeleted(entry.value()) && stays(entry.value()->source()) && stays(entry.value()->target()))
            edges->setValueForKeyUnlocked(entry.key(), entry.value());
    for (Edge* edge : joining)
        edges->setValueForKeyUnlocked(edge->key(), edge);
    if (frozen())
        setFrozen(makeView(adopt((new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges))).get()));
    postStructureChangeIfMade();
}

// Empty when there is no graph, database, model, entity or table of inserted rows to read.
std::vector<Edge*> GraphContainerUXDecorator::insertedEdges() const
{
    Graph* full = graph();
    Database* database = full ? full->database() : nullptr;
    Entity* entity = database && database->model() ? database->model()->entityNamedCString("edge") : nullptr;
    const Database::ObjectTable* inserted = entity ? database->insertedObjects(entity) : nullptr;
    std::vector<Edge*> edges;
    if (!inserted)
        return edges;
    // Held for the whole walk, so that the table is not changed under the iteration. Rows without
    // an edge object are passed over.
    std::lock_guard lock(inserted->mutex());
    for (DBObject* row : *inserted)
        if (auto* edgeRow = dynamic_cast<EdgeDBData*>(row); edgeRow && edgeRow->edge())
            edges.push_back(edgeRow->edge());
    return edges;
}

// While locked, a vertex that merely left the decorated container is not announced, since merge
// keeps it; the difference is told at unlock.
void GraphContainerUXDecorator::postStructureChange()
{
    if (!isLocked()) {
        postStructureChangeIfMade();
        return;
    }
    if (merge())
        postStructureChangeIfMade();
}

void GraphContainerUXDecorator::postContentChange()
{
    GraphContainer* live = decorated();
    // Keeps the same graph and only sections it anew: a vertex whose key went from 1 to 2 is now
    // counted under 2.
    if (FrozenViewPtr view = frozen(); view && live && live->sectioningDidChange())
        setFrozen(makeView(view->graph.get()));
    postContentChangeIfMade();
}

// Queries: the frozen view while locked, else the decorated container.

bool GraphContainerUXDecorator::containsEdge(const Edge* edge) const
{
    // Each override takes the view once, so a swap or unlock during the call cannot mix two states
    // in one answer.
    if (FrozenViewPtr view = frozen())
        return view->graph->containsEqualEdge(edge);
    return GraphContainerDecorator::containsEdge(edge);
}

uint64_t GraphContainerUXDecorator::sectionsCount() const
{
    if (FrozenViewPtr view = frozen())
        return view->sectionKeys.size();
    return GraphContainerDecorator::sectionsCount();
}

int64_t GraphContainerUXDecorator::sectionKeyAtIndex(uint64_t index) const
{
    // 0 past the end can also be a real key, so callers must keep the index below sectionsCount.
    if (FrozenViewPtr view = frozen())
        return index < view->sectionKeys.size() ? view->sectionKeys[index] : 0;
    return GraphContainerDecorator::sectionKeyAtIndex(index);
}

uint64_t GraphContainerUXDecorator::verticesCountInSection(uint64_t index) const
{
    if (FrozenViewPtr view = frozen())
        return index < view->sectionCounts.size() ? view->sectionCounts[index] : 0;
    return GraphContainerDecorator::verticesCountInSection(index);
}

uint64_t GraphContainerUXDecorator::vertexCount() const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->vertexCount();
    return GraphContainerDecorator::vertexCount();
}

// Still finds, while locked, a vertex that the decorated container has dropped, which is why
// decoratedDidCommit asks that container directly.
Vertex* GraphContainerUXDecorator::vertexWithId(int64_t identifier) const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->vertexWithId(identifier);
    return GraphContainerDecorator::vertexWithId(identifier);
}

VertexIterator* GraphContainerUXDecorator::vertexIterator() const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->vertexIterator();
    return GraphContainerDecorator::vertexIterator();
}

uint64_t GraphContainerUXDecorator::edgeCount() const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->edgeCount();
    return GraphContainerDecorator::edgeCount();
}

// While locked this can also give edges the decorated container hides, because merge takes them
// from the model graph.
EdgeIterator* GraphContainerUXDecorator::edgeIterator() const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->edgeIterator();
    return GraphContainerDecorator::edgeIterator();
}

bool GraphContainerUXDecorator::hasIncomingEdges(const Vertex* vertex) const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->hasIncomingEdges(vertex);
    return GraphContainerDecorator::hasIncomingEdges(vertex);
}

bool GraphContainerUXDecorator::hasOutgoingEdges(const Vertex* vertex) const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->hasOutgoingEdges(vertex);
    return GraphContainerDecorator::hasOutgoingEdges(vertex);
}

EdgeIterator* GraphContainerUXDecorator::outgoingEdgesIterator(const Vertex* vertex) const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->outgoingEdgesIterator(vertex);
    return GraphContainerDecorator::outgoingEdgesIterator(vertex);
}

// Reads the same frozen graph as hasIncomingEdges, so the two agree as long as the view is not
// replaced between the calls.
EdgeIterator* GraphContainerUXDecorator::incomingEdgesIterator(const Vertex* vertex) const
{
    if (FrozenViewPtr view = frozen())
        return view->graph->incomingEdgesIterator(vertex);
    return GraphContainerDecorator::incomingEdgesIterator(vertex);
}

} // namespace ZDatabase
