/*
 * Filters a decorated graph by task completion: mode -1 leaves out completed tasks, 1 incomplete
 * ones, other values none, and an edge shows only while both its ends do. The visible part is kept
 * in its own vertex and edge maps plus per-vertex edge tables, from which the iterators read.
 * refilter brings these up to date, trying refilterFromChanges, then refilterInPlace, then a full
 * rebuild. The first two give up before touching the tables, so the next way starts from the last
 * filtered state. Observers are told after the tables are updated.
 */
#include "Model/CompletionGraphContainerDecorator.h"

#include "Database/ExactCast.h"
#include "Graph/Edge.h"
#include "Model/Task.h"
#include "Database/Database.h"
#include "Graph/VertexDBData.h"
#include "Model/TaskChanges.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>
#include <memory>

using ZDatabase::BaseGraphContainer;
using ZDatabase::Edge;
using ZDatabase::Vertex;

ZF_DEFINE_CLASS(CompletionGraphContainerDecorator, ZDatabase::GraphContainerDecorator)

CompletionGraphContainerDecorator::~CompletionGraphContainerDecorator()
{
    // The per-vertex tables go before the map that holds their edges.
    _outgoing.clear();
    _incoming.clear();
}

CompletionGraphContainerDecorator* CompletionGraphContainerDecorator::initWithContainer(
    ZDatabase::GraphContainer* container)
{
    // The base class must have the container first, as refilter reads it through decorated().
    GraphContainerDecorator::initWithContainer(container);
    refilter();
    return this;
}

bool CompletionGraphContainerDecorator::hides(const Vertex* vertex) const
{
    // Showing everything, no task need be looked at.
    if (_mode != -1 && _mode != 1)
        return false;
    // A vertex that is not a task stays visible in both filtering modes, unlike in
    // CompletionContainerDecorator, where such a row counts as incomplete.
    auto* task = ZDatabase::exactOrDynamicCast<const Task>(vertex);
    if (!task)
        return false;
    return (_mode == -1 && task->isComplete()) || (_mode == 1 && !task->isComplete());
}

void CompletionGraphContainerDecorator::filterVertices(BaseGraphContainer::VertexMap& vertices) const
{
    GraphContainer* wrapped = decorated();
    std::unique_ptr<ZDatabase::VertexIterator> all(wrapped ? wrapped->vertexIterator() : nullptr);
    while (all && all->next())
        if (!hides(all->current()))
            vertices.setValueForKey(all->current()->identifier(), all->current());
}

void CompletionGraphContainerDecorator::filterEdges(BaseGraphContainer::EdgeMap& edges) const
{
    GraphContainer* wrapped = decorated();
    std::unique_ptr<ZDatabase::EdgeIterator> all(wrapped ? wrapped->edgeIterator() : nullptr);
    while (all && all->next()) {
        Edge* edge = all->current();
        // Both ends are tested, so a hidden task takes its edges with it, whichever way they
        // point.
        if (!hides(edge->source()) && !hides(edge->target()))
            edges.setValueForKey(TaskGraphSupport::edgeKey(edge), edge);
    }
}

// Compares the held tables with a full pass over the decorated graph, but writes only the
// differences. False means that nothing was written and the caller must rebuild; changed is set
// only when the answer is true.
bool CompletionGraphContainerDecorator::refilterInPlace(bool& changed)
{
    GraphContainer* wrapped = decorated();
    if (!wrapped)
        return false;
    // Every visible vertex (edge) of the decorated container is either the
    // one held under its identifier (key) or new under one not held; held
    // ones that are no longer visible there leave. Anything else (two under
    // one key among them) is left to the full filtering.
    std::vector<Vertex*> cameVertices;
    uint64_t presentVertices = 0;
    std::unique_ptr<ZDatabase::VertexIterator> vertices(wrapped->vertexIterator());
    while (vertices && vertices->next()) {
        Vertex* vertex = vertices->current();
        if (hides(vertex))
            continue;
        // Another object under the same identifier is a replacement, not a plain arrival, and is
        // left to the full filtering.
        Vertex* held = _vertices.valueForKey(vertex->identifier());
        if (held == vertex)
            ++presentVertices;
        else if (held)
            return false;
        else
            cameVertices.push_back(vertex);
    }
    std::vector<Edge*> cameEdges;
    uint64_t presentEdges = 0;
    std::unique_ptr<ZDatabase::EdgeIterator> edges(wrapped->edgeIterator());
    while (edges && edges->next()) {
        Edge* edge = edges->current();
        if (hides(edge->source()) || hides(edge->target()))
            continue;
        Edge* held = _edges.valueForKey(TaskGraphSupport::edgeKey(edge));
        if (held == edge)
            ++presentEdges;
        else if (held)
            return false;
        else
            cameEdges.push_back(edge);
    }
    // Bounds the work below: the pairwise key test makes at most 64 * 63 / 2 = 2016 comparisons.
    constexpr size_t kFew = 64;
    if (cameVertices.size() > kFew || cameEdges.size() > kFew)
        return false;
    // Two new edges under one key would leave one in _edges but both in the per-vertex tables.
    for (size_t i = 0; i < cameEdges.size(); ++i)
        for (size_t j = i + 1; j < cameEdges.size(); ++j)
            if (TaskGraphSupport::edgeKey(cameEdges[i]) == TaskGraphSupport::edgeKey(cameEdges[j]))
                return false;
    // The held ones that left: no longer the decorated container's, or hidden.
    std::vector<Vertex*> leftVertices;
    // Equal counts mean that each held vertex was met in the pass, so none can have left and the
    // search is spared.
    if (presentVertices != _vertices.count())
        for (const auto& entry : _vertices.entries())
            if (Vertex* vertex = entry.value(); wrapped->vertexWithId(vertex->identifier()) != vertex || hides(vertex))
                leftVertices.push_back(vertex);
    std::vector<Edge*> leftEdges;
    if (presentEdges != _edges.count())
        for (const auto& entry : _edges.entries()) {
            Edge* edge = entry.value();
            if (wrapped->edgeWithForeignID(edge->key()) != edge || hides(edge->source()) || hides(edge->target()))
                leftEdges.push_back(edge);
        }
    // Each held entry must be accounted for as present or left. A vertex stored under an earlier
    // identifier is met as new and not found as left, so with 5 held and 4 present the sum stays 4
    // and the full filtering follows.
    if (presentVertices + leftVertices.size() != _vertices.count() || presentEdges + leftEdges.size() != _edges.count() ||
        leftVertices.size() > kFew || leftEdges.size() > kFew)
        return false;
    applyChanges(leftVertices, cameVertices, leftEdges, cameEdges);
    changed = !(cameVertices.empty() && cameEdges.empty() && leftVertices.empty() && leftEdges.empty());
    return true;
}

namespace {

template <class T>
void addOnce(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

// Looks only at what the last change touched. It starts from the decorated container's list of
// structure changes, and a new mode may show or hide vertices which that list does not name; hence
// the test of _changingMode.
bool CompletionGraphContainerDecorator::refilterFromChanges(bool& changed)
{
    GraphContainer* wrapped = decorated();
    ZDatabase::GraphStructureChanges changes;
    if (!wrapped || _changingMode || !wrapped->structureChanges(changes))
        return false;
    ZDatabase::Database* database = TaskGraphSupport::databaseOf(wrapped->graph());
    ZDatabase::Entity* tasks = TaskGraphSupport::entityNamed(database, "task");
    // Completion changes are read from the updated rows below; a task changed without being
    // tracked would be missed there.
    if (!tasks || !database->touchedEntities() || database->hasUntrackedChanges(tasks))
        return false;
    // A vertex moved to its stored id would stay here under the old one.
    if (const auto* remap = database->entityRowidRemapGet(tasks))
        for (const auto& pair : remap->entries())
            if (_vertices.containsKey(pair.key()))
                return false;
    // Everything that may show or hide differently: what came and left,
    // the tasks whose completion changed, and the edges of all of those;
    // each is then decided from the decorated tables as they stand.
    std::vector<Vertex*> vertices;
    for (const auto* side : {&changes.leftVertices, &changes.cameVertices})
        for (Vertex* vertex : *side)
            addOnce(vertices, vertex);
    // In other modes completion hides nothing. A task the decorated graph does not hold is
    // skipped; one that has just left it comes in through leftVertices.
    if (_mode == -1 || _mode == 1)
        for (const auto& row : TaskChanges::updated(database, tasks))
            if (TaskChanges::changedKey(row.get(), TaskModelKeys::complete()))
                if (Task* task = Task::ofRow(row.get()); task && wrapped->vertexWithId(task->identifier()) == task)
                    addOnce<Vertex>(vertices, task);
    constexpr size_t kFew = 64;
    if (vertices.size() > kFew || changes.leftEdges.size() + changes.cameEdges.size() > kFew)
        return false;
    std::vector<Edge*> edges;
    for (const auto* side : {&changes.leftEdges, &changes.cameEdges})
        for (Edge* edge : *side)
            addOnce(edges, edge);
    for (Vertex* vertex : vertices) {
        // The tables here give the edges shown now, which must go if the vertex hides; the
        // decorated graph gives those that may appear with it. Neither is enough alone: a newly
        // shown task has no edges here yet.
        for (const ZDatabase::VertexEdgeTables* side : {&_incoming, &_outgoing})
            side->forEach(vertex, [&](Edge* edge) { addOnce(edges, edge); });
        if (wrapped->vertexWithId(vertex->identifier()) != vertex)
            continue;
        for (bool out : {false, true}) {
            std::unique_ptr<ZDatabase::EdgeIterator> incident(out ? wrapped->outgoingEdgesIterator(vertex)
                                                                  : wrapped->incomingEdgesIterator(vertex));
            while (incident && incident->next())
                addOnce(edges, incident->current());
        }
    }
    // At most 256 edges, since even a few vertices can gather a long list of links.
    if (edges.size() > 4 * kFew)
        return false;
    std::vector<Vertex*> leftVertices;
    std::vector<Vertex*> cameVertices;
    for (Vertex* vertex : vertices) {
        // One flag is what should be, the other what the tables have, both judged by object and
        // not just by identifier. In mode -1 a task just completed is held but not shown and
        // leaves; one un-completed is shown but not held and comes. Equal flags need no step.
        bool shown = wrapped->vertexWithId(vertex->identifier()) == vertex && !hides(vertex);
        bool held = _vertices.valueForKey(vertex->identifier()) == vertex;
        if (held && !shown)
            leftVertices.push_back(vertex);
        else if (shown && !held)
            cameVertices.push_back(vertex);
    }
    std::vector<Edge*> leftEdges;
    std::vector<Edge*> cameEdges;
    for (Edge* edge : edges) {
        // An edge may have to leave although the decorated graph still has it, because one of its
        // ends is now hidden.
        bool shown = wrapped->edgeWithForeignID(edge->key()) == edge && !hides(edge->source()) && !hides(edge->target());
        bool held = _edges.valueForKey(TaskGraphSupport::edgeKey(edge)) == edge;
        if (held && !shown)
            leftEdges.push_back(edge);
        else if (shown && !held)
            cameEdges.push_back(edge);
    }
    // One that comes under a key held by another that stays: read everything.
    for (Vertex* vertex : cameVertices)
        if (Vertex* other = _vertices.valueForKey(vertex->identifier());
            other && std::find(leftVertices.begin(), leftVertices.end(), other) == leftVertices.end())
            return false;
    // The same rule for edges, which must not share a key among the arrivals either.
    for (size_t i = 0; i < cameEdges.size(); ++i) {
        ZFoundation::ForeignID key = TaskGraphSupport::edgeKey(cameEdges[i]);
        if (Edge* other = _edges.valueForKey(key);
            other && std::find(leftEdges.begin(), leftEdges.end(), other) == leftEdges.end())
            return false;
        for (size_t j = i + 1; j < cameEdges.size(); ++j)
            if (TaskGraphSupport::edgeKey(cameEdges[j]) == key)
                return false;
    }
    applyChanges(leftVertices, cameVertices, leftEdges, cameEdges);
    changed = !(cameVertices.empty() && cameEdges.empty() && leftVertices.empty() && leftEdges.empty());
    return true;
}

void CompletionGraphContainerDecorator::applyChanges(const std::vector<Vertex*>& leftVertices,
                                                     const std::vector<Vertex*>& cameVertices,
                                                     const std::vector<Edge*>& leftEdges,
                                                     const std::vector<Edge*>& cameEdges)
{
    // Held by these until the tables let go of them.
    std::vector<ZFoundation::ObjPtr<Edge>> goneEdges(leftEdges.begin(), leftEdges.end());
    std::vector<ZFoundation::ObjPtr<Vertex>> goneVertices(leftVertices.begin(), leftVertices.end());
    // Departures come before arrivals: when a vertex with identifier 7 replaces another with 7,
    // removing by key afterwards would drop the newcomer. Each edge leaves the per-vertex tables
    // along with the map, so that both keep the same edges.
    for (Edge* edge : leftEdges) {
        ZDatabase::VertexEdgeTables::removeFromEnds(_incoming, _outgoing, edge);
        _edges.removeValueForKey(TaskGraphSupport::edgeKey(edge));
    }
    for (Vertex* vertex : leftVertices)
        _vertices.removeValueForKey(vertex->identifier());
    for (Vertex* vertex : cameVertices)
        _vertices.setValueForKey(vertex->identifier(), vertex);
    for (Edge* edge : cameEdges) {
        _edges.setValueForKey(TaskGraphSupport::edgeKey(edge), edge);
        ZDatabase::VertexEdgeTables::addToEnds(_incoming, _outgoing, edge);
    }
}

// True when the tables changed and the post was made here; postStructureChange uses this to avoid
// a second one.
bool CompletionGraphContainerDecorator::refilter()
{
    bool changed = false;
    if (refilterFromChanges(changed) || refilterInPlace(changed)) {
        if (changed)
            postStructureChangeIfMade();
        return changed;
    }
    BaseGraphContainer::VertexMap vertices(10240);
    BaseGraphContainer::EdgeMap edges(10240);
    filterVertices(vertices);
    filterEdges(edges);
    changed = false;
    // Compared before being replaced, so that a refilter with the same outcome posts nothing.
    if (!_vertices.isEqualToMap(vertices)) {
        _vertices.removeAllObjects();
        for (const auto& entry : vertices.entries())
            _vertices.setValueForKey(entry.key(), entry.value());
        changed = true;
    }
    // Emptied before _edges lets go of its edges, and filled again from _edges below even when
    // that map stayed the same.
    _incoming.clear();
    _outgoing.clear();
    if (!_edges.isEqualToMap(edges)) {
        _edges.removeAllObjects();
        for (const auto& entry : edges.entries())
            _edges.setValueForKey(entry.key(), entry.value());
        changed = true;
    }
    _incoming.reserve(_vertices.count());
    _outgoing.reserve(_vertices.count());
    for (const auto& entry : _edges.entries())
        ZDatabase::VertexEdgeTables::addToEnds(_incoming, _outgoing, entry.value());
    if (changed)
        postStructureChangeIfMade();
    return changed;
}

void CompletionGraphContainerDecorator::setMode(int32_t mode)
{
    if (mode == _mode)
        return;
    // Mode and flag are both set before refilter: it filters by _mode, while _changingMode rules
    // out refilterFromChanges and lets isVertexDeleted answer true, during the post, for tasks the
    // new mode hides.
    _mode = mode;
    _changingMode = true;
    refilter();
    _changingMode = false;
}

void CompletionGraphContainerDecorator::postStructureChange()
{
    // refilter posts only when the visible part changed; otherwise the decorated change is posted
    // here, so it is announced once either way.
    if (!refilter())
        postStructureChangeIfMade();
}

// Tells whether the held vertices still fit the mode, without building new maps. When everything
// shows, comparing the counts is enough.
bool CompletionGraphContainerDecorator::visibilityChanged() const
{
    GraphContainer* wrapped = decorated();
    if (!wrapped)
        return _vertices.count() != 0;
    // Showing everything, the tables are the decorated ones since its last
    // structure change.
    if (_mode != -1 && _mode != 1)
        return _vertices.count() != wrapped->vertexCount();
    std::unique_ptr<ZDatabase::VertexIterator> all(wrapped->vertexIterator());
    while (all->next()) {
        Vertex* vertex = all->current();
        // Equal answers are a mismatch: hidden yet held, or visible yet not held. In mode 1 a task
        // just un-completed is hidden and still held, true == true, so the tables are out of date.
        if (hides(vertex) == (_vertices.valueForKey(vertex->identifier()) == vertex))
            return true;
    }
    return false;
}

void CompletionGraphContainerDecorator::postContentChange()
{
    // The decorated structure is as at the last refilter: only a task whose
    // completion now shows or hides it differently changes the tables.
    if (visibilityChanged())
        refilter();
    // Posted after the refilter, so that observers of the content read tables that already fit it;
    // a structure change may thus come first.
    postContentChangeIfMade();
}

// Decided by key, so another edge object with an equal key counts as contained; null does not.
bool CompletionGraphContainerDecorator::containsEdge(const Edge* edge) const
{
    return edge && _edges.containsKey(TaskGraphSupport::edgeKey(edge));
}

bool CompletionGraphContainerDecorator::isVertexDeleted(const Vertex* vertex) const
{
    if (GraphContainerDecorator::isVertexDeleted(vertex))
        return true;
    // Applies only while setMode refilters; at other times being hidden does not make a task count
    // as deleted.
    return _changingMode && hides(vertex);
}

ZDatabase::VertexIterator* CompletionGraphContainerDecorator::vertexIterator() const
{
    // The caller owns the iterator, as filterVertices does by putting the decorated one in a
    // unique_ptr.
    return new BaseGraphContainer::VertexMap::Iterator(_vertices);
}

ZDatabase::EdgeIterator* CompletionGraphContainerDecorator::edgeIterator() const
{
    return new BaseGraphContainer::EdgeMap::Iterator(_edges);
}

ZDatabase::EdgeIterator* CompletionGraphContainerDecorator::outgoingEdgesIterator(const Vertex* vertex) const
{
    // Read from the per-vertex table, which refilter fills from visible edges only, so links to
    // hidden tasks are absent.
    return _outgoing.newIterator(vertex);
}

ZDatabase::EdgeIterator* CompletionGraphContainerDecorator::incomingEdgesIterator(const Vertex* vertex) const
{
    return _incoming.newIterator(vertex);
}
