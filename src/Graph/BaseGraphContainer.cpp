/*
 * Keeps the vertices and edges of a graph container, with tables of the incoming and outgoing
 * edges per vertex, and tells observers what changed. reload() gets the current contents, applies
 * just the difference to the held maps and records what left and what came. The insert and remove
 * methods edit the same maps and records one item at a time, and finishChanges() must follow them.
 * Both routes end in postStructureChangeWithVertexChanges(), which opens the records to observers
 * while it posts and then empties them. clear() discards the records, so the next post has none to
 * offer.
 */
#include "Graph/BaseGraphContainer.h"

#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <algorithm>
#include <vector>

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_CLASS(BaseGraphContainer, GraphContainer)

BaseGraphContainer::~BaseGraphContainer()
{
    // The per-vertex tables go before the maps that hold their edges.
    _outgoing.clear();
    _incoming.clear();
}

BaseGraphContainer* BaseGraphContainer::initWithGraph(Graph* graph)
{
    GraphContainer::initWithGraph(graph);
    reload(ReloadAll);
    Database* database = graph ? graph->database() : nullptr;
    // The flag keeps a repeated init from registering twice, and free() uses it to undo the
    // registration once.
    if (database && !_observingResets) {
        database->willResetNotification()->addObserver<&BaseGraphContainer::databaseWillReset>(this);
        database->didResetNotification()->addObserver<&BaseGraphContainer::databaseDidReset>(this);
        _observingResets = true;
    }
    return this;
}

void BaseGraphContainer::free()
{
    // The notifications were given this container, so it is taken off them before the base class
    // frees it.
    Database* database = graph() ? graph()->database() : nullptr;
    if (database && _observingResets) {
        database->willResetNotification()->removeObserver(this);
        database->didResetNotification()->removeObserver(this);
        _observingResets = false;
    }
    GraphContainer::free();
}

void BaseGraphContainer::databaseDidReset(ZFoundation::Notification*, void*)
{
    // The graph may hear the reset after this container does.
    if (graph())
        graph()->loadAfterReset();
    refresh();
}

bool BaseGraphContainer::containsEdge(const Edge* edge) const { return edge && _edges.containsKey(edge->key()); }

int64_t BaseGraphContainer::sectionKeyAtIndex(uint64_t index) const
{
    return index < sectionKeys().count() ? sectionKeys()[index] : -1;
}

uint64_t BaseGraphContainer::verticesCountInSection(uint64_t index) const
{
    if (index >= sectionKeys().count())
        return 0;
    SectionVertices* vertices = sectionVertices().valueForKey(sectionKeys()[index]);
    return vertices ? vertices->count() : 0;
}

bool BaseGraphContainer::areConnected(const Vertex* a, const Vertex* b) const
{
    if (!a || !b)
        return false;
    // The key is an ordered pair, so both orders are tried: for 3 and 7, first (3, 7), then (7,
    // 3).
    return _edges.containsKey(ForeignID(a->identifier(), b->identifier())) ||
           _edges.containsKey(ForeignID(b->identifier(), a->identifier()));
}

namespace {

// Makes `current` hold what `fresh` holds, entry by entry: what left (its
// values held until the caller is done with them) and what came.
template <class MapT, class V>
void takeOver(MapT& current, const MapT& fresh, std::vector<ZFoundation::ObjPtr<V>>& left, std::vector<V*>& came)
{
    // Keys are collected first, so that the map is not altered while its entries are being walked.
    std::vector<typename MapT::K> gone;
    for (const auto& entry : current.entries()) {
        V* now = fresh.valueForKey(entry.key());
        // A key whose value was replaced by an unequal one counts as left here and, being removed,
        // as come in the second loop. An equal value under the same key keeps the old object. From
        // {1: a, 2: b} to {2: b, 3: c}, a leaves and c comes.
        if (!now || !(now == entry.value() || now->isEqual(entry.value()))) {
            gone.push_back(entry.key());
            left.emplace_back(entry.value());
        }
    }
    for (const auto& key : gone)
        current.removeValueForKey(key);
    for (const auto& entry : fresh.entries()) {
        if (!current.containsKey(entry.key())) {
            current.setValueForKey(entry.key(), entry.value());
            came.push_back(entry.value());
        }
    }
}

// The order in which a map filled with `keys` in turn and then taken over,
// entry by entry, into an empty map of `buckets` buckets enters them: the
// fresh map's, buckets ascending and the later key first within a bucket.
// Positions into `keys`.
template <class KeyPolicy>
std::vector<uint32_t> takeOverOrder(const std::vector<typename KeyPolicy::Type>& keys, uint64_t buckets)
{
    // Counted by bucket; each bucket's run is filled from its end, so that
    // later keys come first.
    std::vector<uint32_t> bucketOf(keys.size());
    // A counting sort. If three keys fall into buckets 1, 0 and 1, the counts are 1 and 2, and the
    // running sums 1 and 3 mark where each bucket's run ends. Filling backwards from those ends
    // puts key 0 at place 2, key 1 at place 0 and key 2 at place 1, so the order is 1, 2, 0.
    std::vector<uint32_t> ends(buckets, 0);
    for (uint32_t i = 0; i < keys.size(); ++i)
        ++ends[bucketOf[i] = static_cast<uint32_t>(KeyPolicy::hash(keys[i]) % buckets)];
    uint32_t sum = 0;
    for (uint32_t& end : ends)
        end = sum += end;
    std::vector<uint32_t> order(keys.size());
    for (uint32_t i = 0; i < keys.size(); ++i)
        order[--ends[bucketOf[i]]] = i;
    return order;
}

// Enters the listed values under their keys into the empty map in `order`;
// false (the map left empty) when two share a key.
template <class MapT, class V>
bool enterListed(MapT& map, const std::vector<typename MapT::K>& keys, const std::vector<V*>& values,
                 const std::vector<uint32_t>& order)
{
    {
        // One lock covers the whole batch, hence the unlocked setter inside.
        std::lock_guard lock(map.mutex());
        for (uint32_t position : order)
            map.setValueForKeyUnlocked(keys[position], values[position]);
    }
    // A repeated key leaves fewer entries than values. The map is then emptied, so that the caller
    // can start again by way of a fresh map.
    if (map.count() == values.size())
        return true;
    map.removeAllObjects();
    return false;
}

} // namespace

bool BaseGraphContainer::reload(unsigned flags)
{
    bool verticesChanged = false;
    bool edgesChanged = false;
    if (flags & ReloadVertices) {
        VertexMap fresh(10240);
        std::vector<Vertex*> listed;
        // The listing is a shortcut for an empty map, where everything listed is new and no
        // comparison is needed. If identifiers repeat, the same listing goes into the fresh map
        // instead; without a listing, fillVertices() fills it.
        bool isListed = _vertices.isEmpty() && listVertices(listed);
        if (isListed && takeListedVertices(listed)) {
            // An empty listing is no change: the flag stays false, and the comparison below then
            // finds two empty maps.
            verticesChanged = !listed.empty();
        } else if (isListed) {
            enterVertices(fresh, listed);
        } else {
            fillVertices(fresh);
        }
        if (verticesChanged) {
            for (Vertex* vertex : listed)
                _cameVertices.emplace_back(vertex);
        } else if (!_vertices.isEqualToMap(fresh)) {
            std::vector<Vertex*> came;
            takeOver(_vertices, fresh, _leftVertices, came);
            _cameVertices.insert(_cameVertices.end(), came.begin(), came.end());
            verticesChanged = true;
        }
    }
    // Edges follow the vertices because refillEdges() sizes the per-vertex tables by the new
    // vertex count.
    if (flags & ReloadEdges)
        edgesChanged = refillEdges();
    // Done before posting, so observers find sections that match the new vertices.
    if (verticesChanged)
        rebuildSections();
    postStructureChangeWithVertexChanges(verticesChanged || edgesChanged);
    return verticesChanged || edgesChanged;
}

void BaseGraphContainer::postStructureChangeWithVertexChanges(bool changed)
{
    if (changed) {
        // The records can be read just while the post runs, and not at all if clear() has run
        // since the last one. Whether or not anything is posted, the lists are emptied afterwards,
        // which drops the references that kept departed vertices and edges alive, and recording
        // starts anew.
        _vertexChangesKnown = !_changesLost;
        postStructureChangeIfMade();
        _vertexChangesKnown = false;
    }
    _changesLost = false;
    _leftVertices.clear();
    _cameVertices.clear();
    _leftEdges.clear();
    _cameEdges.clear();
}

// Appends borrowed pointers, which the records hold just until the post ends; an observer that
// needs them longer must retain them. False means that the difference is unknown, not that nothing
// changed, so the caller has to look at the whole container.
bool BaseGraphContainer::vertexChangesOfChange(std::vector<Vertex*>& left, std::vector<Vertex*>& came) const
{
    if (!_vertexChangesKnown)
        return false;
    for (const auto& vertex : _leftVertices)
        left.push_back(vertex.get());
    for (const auto& vertex : _cameVertices)
        came.push_back(vertex.get());
    return true;
}

bool BaseGraphContainer::structureChanges(GraphStructureChanges& changes) const
{
    if (!vertexChangesOfChange(changes.leftVertices, changes.cameVertices))
        return false;
    for (const auto& edge : _leftEdges)
        changes.leftEdges.push_back(edge.get());
    for (const auto& edge : _cameEdges)
        changes.cameEdges.push_back(edge.get());
    return true;
}

bool BaseGraphContainer::takeFreshVertices(std::vector<ZFoundation::ObjPtr<Vertex>>& left, std::vector<Vertex*>& came)
{
    VertexMap fresh(10240);
    fillVertices(fresh);
    if (_vertices.isEqualToMap(fresh))
        return false;
    // The caller's lists may already hold entries, and just the new tail belongs in the records:
    // with 2 vertices in `left` before and 5 after, the last 3 are copied. Sections and
    // notification are left to the caller.
    size_t leftBefore = left.size();
    size_t cameBefore = came.size();
    takeOver(_vertices, fresh, left, came);
    _leftVertices.insert(_leftVertices.end(), left.begin() + long(leftBefore), left.end());
    _cameVertices.insert(_cameVertices.end(), came.begin() + long(cameBefore), came.end());
    return true;
}

// Changes the map and the record but neither rebuilds sections nor posts, so several edits can be
// gathered before one finishChanges(). False means nothing was done: the vertex is null or its
// identifier is already present.
bool BaseGraphContainer::insertVertex(Vertex* vertex)
{
    if (!vertex || _vertices.containsKey(vertex->identifier()))
        return false;
    _vertices.setValueForKey(vertex->identifier(), vertex);
    _cameVertices.emplace_back(vertex);
    return true;
}

bool BaseGraphContainer::removeVertex(Vertex* vertex)
{
    if (!holdsVertex(vertex))
        return false;
    // Recorded before the removal: the record's reference keeps the vertex alive when the map lets
    // go of it.
    _leftVertices.emplace_back(vertex);
    _vertices.removeValueForKey(vertex->identifier());
    return true;
}

bool BaseGraphContainer::insertEdge(Edge* edge)
{
    if (!edge || _edges.containsKey(edge->key()))
        return false;
    _edges.setValueForKey(edge->key(), edge);
    VertexEdgeTables::addToEnds(_incoming, _outgoing, edge);
    _cameEdges.emplace_back(edge);
    return true;
}

bool BaseGraphContainer::removeEdge(Edge* edge)
{
    // Compares the object itself, so a different edge under the same key is left in place.
    if (!edge || _edges.valueForKey(edge->key()) != edge)
        return false;
    // The record takes its reference first, because the edge is still needed to find its ends and
    // its key.
    _leftEdges.emplace_back(edge);
    VertexEdgeTables::removeFromEnds(_incoming, _outgoing, edge);
    _edges.removeValueForKey(edge->key());
    return true;
}

void BaseGraphContainer::appendEdgesOf(const Vertex* vertex, std::vector<Edge*>& edges) const
{
    for (const VertexEdgeTables* side : {&_outgoing, &_incoming})
        side->forEach(vertex, [&](Edge* edge) { edges.push_back(edge); });
}

// Closes a series of single edits. Passing `sectionsKept` makes the caller answerable for sections
// that already match the vertices; otherwise they are rebuilt before the post.
void BaseGraphContainer::finishChanges(bool verticesChanged, bool edgesChanged, bool sectionsKept)
{
    if (verticesChanged && !sectionsKept)
        rebuildSections();
    postStructureChangeWithVertexChanges(verticesChanged || edgesChanged);
}

void BaseGraphContainer::enterVertices(VertexMap& map, const std::vector<Vertex*>& vertices)
{
    std::lock_guard lock(map.mutex());
    for (Vertex* vertex : vertices)
        map.setValueForKeyUnlocked(vertex->identifier(), vertex);
}

void BaseGraphContainer::enterEdges(EdgeMap& map, const std::vector<Edge*>& edges)
{
    std::lock_guard lock(map.mutex());
    for (Edge* edge : edges)
        map.setValueForKeyUnlocked(edge->key(), edge);
}

bool BaseGraphContainer::takeListedVertices(const std::vector<Vertex*>& listed)
{
    std::vector<long long> keys;
    keys.reserve(listed.size());
    for (Vertex* vertex : listed)
        keys.push_back(vertex->identifier());
    // The order imitates a refill through a fresh map, so the shortcut enters the vertices as the
    // longer path would.
    auto order = takeOverOrder<ZFoundation::FixedCallbacks<long long>>(keys, _vertices.bucketCount());
    return enterListed(_vertices, keys, listed, order);
}

bool BaseGraphContainer::takeListedEdges(const std::vector<Edge*>& listed)
{
    // A refill into empty tables walks the fresh map and enters each edge in
    // turn: the same order, without the fresh map.
    if (listed.empty())
        return true;
    std::vector<ForeignID> keys;
    keys.reserve(listed.size());
    for (Edge* edge : listed)
        keys.push_back(edge->key());
    auto order = takeOverOrder<ZFoundation::ForeignIDCallbacks>(keys, _edges.bucketCount());
    // Fails before the per-vertex tables or the records are touched, so refillEdges() can still
    // take the longer path from a clean start.
    if (!enterListed(_edges, keys, listed, order))
        return false;
    _incoming.reserve(_vertices.count());
    _outgoing.reserve(_vertices.count());
    VertexEdgeTables::addToEndsInOrder(_incoming, _outgoing, listed, order);
    _cameEdges.insert(_cameEdges.end(), listed.begin(), listed.end());
    return true;
}

bool BaseGraphContainer::refillEdges()
{
    EdgeMap fresh(10240);
    std::vector<Edge*> listed;
    // Edges listed with a repeated key fall through to the fresh map and the comparison below,
    // like edges that had to be filled in.
    if (_edges.isEmpty() && listEdges(listed)) {
        if (takeListedEdges(listed))
            return !listed.empty();
        enterEdges(fresh, listed);
    } else {
        fillEdges(fresh);
    }
    if (!_edges.isEqualToMap(fresh)) {
        // The per-vertex tables follow the difference: at 10,000 vertices
        // rebuilding them all would cost more than the query.
        std::vector<ZFoundation::ObjPtr<Edge>> left;
        std::vector<Edge*> came;
        takeOver(_edges, fresh, left, came);
        // `left` keeps these edges alive after the map has dropped them, since their ends must
        // still be read. Departures go before arrivals, so an edge replaced under the same key is
        // out of the tables before its successor enters.
        for (const auto& edge : left)
            VertexEdgeTables::removeFromEnds(_incoming, _outgoing, edge.get());
        _incoming.reserve(_vertices.count());
        _outgoing.reserve(_vertices.count());
        for (Edge* edge : came)
            VertexEdgeTables::addToEnds(_incoming, _outgoing, edge);
        _leftEdges.insert(_leftEdges.end(), left.begin(), left.end());
        _cameEdges.insert(_cameEdges.end(), came.begin(), came.end());
        return true;
    }

    return false;
}

// Empties everything without posting. Dropping the records alone would make the next change look
// like pure arrivals, so _changesLost makes vertexChangesOfChange() answer false for that post.
void BaseGraphContainer::clear()
{
    // What the emptied tables held leaves unrecorded.
    _changesLost = true;
    _leftVertices.clear();
    _cameVertices.clear();
    _leftEdges.clear();
    _cameEdges.clear();
    // The per-vertex tables are emptied before the map that holds their edges.
    _incoming.clear();
    _outgoing.clear();
    _vertices.removeAllObjects();
    _edges.removeAllObjects();
    clearSections();
}

void BaseGraphContainer::refresh()
{
    reload(ReloadAll);
    // reload() rebuilds the sections just when the set of vertices changed; here they are rebuilt
    // in any case.
    rebuildSections();
    postStructureChangeIfMade();
    postContentChangeIfMade();
}

// Tells whether the commit changed a row of a vertex held here in columns that
// acceptsChangedColumns() accepts. It stops at the first such row, and answers false without a
// graph, a database or touched entities.
bool BaseGraphContainer::hasUpdatedVertices()
{
    Database* database = graph() ? graph()->database() : nullptr;
    const Database::EntityTable* touched = database ? database->touchedEntities() : nullptr;
    if (!touched)
        return false;
    // The commit's updated rows, looked up here: a commit changes few rows
    // of many vertices.
    std::vector<Entity*> entities;
    {
        // The table is copied under its lock and walked after the lock is released, so the
        // database calls below run without holding it. The rows are treated the same way.
        std::lock_guard lock(touched->mutex());
        for (Entity* entity : *touched)
            entities.push_back(entity);
    }
    for (Entity* entity : entities) {
        const Database::ObjectTable* updated = database->updatedObjects(entity);
        if (!updated)
            continue;
        std::vector<DBObject*> rows;
        {
            std::lock_guard lock(updated->mutex());
            for (DBObject* row : *updated)
                rows.push_back(row);
        }
        for (DBObject* object : rows) {
            auto* row = exactOrDynamicCast<VertexDBData>(object);
            // The order matters: rows of other types give null and must be ruled out before their
            // vertex is asked for.
            if (row && holdsVertex(row->vertex()) && acceptsChangedColumns(row->committedChangedColumns()))
                return true;
        }
    }
    return false;
}

} // namespace ZDatabase
