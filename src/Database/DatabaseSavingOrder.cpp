// The order in which a commit pass saves its objects. The database keeps
// its registered pending objects in a set, so a pass never walks the caches:
// the set is sorted into the order the caches hold the objects (entity by
// entity, then as a copy of each entity's map iterates), and ordered over
// flat arrays exactly as the temporary graph of the pass would order them.
// The graph itself is built only when references form a cycle.

#include "Database/Database.h"

#include "Database/DBObject.h"
#include "Database/DBObjectCache.h"
#include "Database/Entity.h"
#include "Database/PendingObjects.h"
#include "Database/RadixSort.h"
#include "Database/Relationship.h"
#include "Database/SavingOrder.h"
#include "Graph/DBObjectVertex.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/PopOrderQueue.h"
#include "Graph/ScratchMemory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ZDatabase {

using namespace ZFoundation;

bool isNotNullReference(DBObject* referrer, DBObject* referenced)
{
    if (referrer == referenced)
        return false;
    for (Object* o : referrer->entity()->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        if (relationship->notNull() && referrer->relatedObject(relationship) == referenced)
            return true;
    }
    return false;
}

void pendingReferences(DBObject* object, std::vector<DBObject*>& related)
{
    related.clear();
    for (Object* o : object->entity()->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        DBObject* other = object->relatedObject(relationship);
        if (!other || !other->isPending() || other == object)
            continue;
        related.push_back(other);
    }
}

bool mustSaveOtherFirst(DBObject* object, DBObject* other)
{
    bool needsOtherFirst = other->state() == DBObject::New && isNotNullReference(object, other);
    bool needsThisFirst = object->state() == DBObject::New && isNotNullReference(other, object);
    return needsOtherFirst && !needsThisFirst;
}

namespace {

// The graph of one pass: a vertex per pending object and an edge to it from
// each pending object it refers to, unless the two are joined already.
class SavingOrderGraph {
public:
    SavingOrderGraph() : _graph(adopt((new Graph())->initInMemory())) { _graph->setReportingChanges(false); }

    void addDependencies(DBObject* object)
    {
        Vertex* vertex = vertexFor(object);
        pendingReferences(object, _related);
        for (DBObject* other : _related) {
            Vertex* otherVertex = vertexFor(other);
            if (Edge* reverse = _graph->edgeWithForeignID(ForeignID(vertex->identifier(), otherVertex->identifier()))) {
                // The two refer to each other and `other` is saved after this object.
                if (mustSaveOtherFirst(object, other)) {
                    _graph->removeEdge(reverse);
                    addEdge(otherVertex, vertex);
                }
                continue;
            }
            if (!_graph->areConnected(otherVertex, vertex))
                addEdge(otherVertex, vertex);
        }
    }

    std::vector<ObjPtr<DBObject>> order()
    {
        auto ordered = adopt(_graph->topologicalOrder());
        while (ordered->count() < _graph->vertexCount()) {
            // Objects on a cycle of references: drop one edge of a cycle and order again.
            if (!breakCycle(ordered.get()))
                break;
            ordered = adopt(_graph->topologicalOrder());
        }
        std::vector<ObjPtr<DBObject>> objects;
        objects.reserve(_graph->vertexCount());
        HashTablePointer<Vertex> done;
        for (Object* o : *ordered) {
            done.add(static_cast<Vertex*>(o));
            objects.emplace_back(static_cast<DBObjectVertex*>(o)->object());
        }
        // Never leave an object out: its references are set once all have rows.
        std::unique_ptr<VertexIterator> vertices(_graph->vertexIterator());
        while (ordered->count() < _graph->vertexCount() && vertices->next())
            if (!done.containsObject(vertices->current()))
                objects.emplace_back(static_cast<DBObjectVertex*>(vertices->current())->object());
        return objects;
    }

private:
    static String* key()
    {
        static ConstString s("db_object");
        return &s;
    }

    Vertex* vertexFor(DBObject* object)
    {
        if (Vertex* vertex = _graph->vertexForKey(key(), object))
            return vertex;
        auto vertex = adopt(static_cast<DBObjectVertex*>(_graph->createVertex(&DBObjectVertex::ownClass())));
        vertex->setDBObject(object);
        _graph->addVertex(vertex.get());
        return vertex.get();
    }

    void addEdge(Vertex* from, Vertex* to) { _graph->addEdge(adopt(_graph->createEdge(&Edge::ownClass(), from, to)).get()); }

    // Removes one edge that lies on a cycle among the unordered vertices,
    // preferring one the save does not need (its referenced object has a row
    // already), then one whose references may be written as NULL first.
    bool breakCycle(Array* ordered)
    {
        HashTablePointer<Vertex> done;
        for (Object* o : *ordered)
            done.add(static_cast<Vertex*>(o));
        Edge* best = nullptr;
        int bestRank = 3;
        std::unique_ptr<EdgeIterator> edges(_graph->edgeIterator());
        while (edges->next()) {
            Edge* edge = edges->current();
            if (done.containsObject(edge->source()) || done.containsObject(edge->target()))
                continue;
            if (!_graph->isReachable(edge->target(), edge->source(), nullptr))
                continue;
            auto* referenced = static_cast<DBObjectVertex*>(edge->source())->object();
            auto* referrer = static_cast<DBObjectVertex*>(edge->target())->object();
            int rank = referenced->state() != DBObject::New ? 0 : !isNotNullReference(referrer, referenced) ? 1 : 2;
            if (rank < bestRank) {
                best = edge;
                bestRank = rank;
            }
        }
        if (!best)
            return false;
        _graph->removeEdge(best);
        return true;
    }

    ObjPtr<Graph> _graph;
    std::vector<DBObject*> _related;
};

// Keys (object addresses, edge ends) to numbers: open addressing over one
// flat array that grows by doubling, so a pass makes no node per key. A
// number of kNone marks a key taken out again (the key keeps its slot).
template <class Key>
class FlatNumbers {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit FlatNumbers(size_t expected) { rehash(std::bit_ceil(std::max<size_t>(expected * 2, 16))); }

    uint32_t find(Key key) const
    {
        for (size_t i = slotOf(key);; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (!slot.used || slot.key == key)
                return slot.used ? slot.number : kNone;
        }
    }
    // The slot's number, made kNone when the key is new.
    uint32_t& operator[](Key key)
    {
        if ((_count + 1) * 2 > _slots.size())
            rehash(_slots.size() * 2);
        return slotFor(key).number;
    }

private:
    struct Slot {
        Key key{};
        uint32_t number = kNone;
        bool used = false;
    };

    size_t slotOf(Key key) const
    {
        uint64_t bits;
        if constexpr (std::is_pointer_v<Key>)
            bits = reinterpret_cast<uintptr_t>(key);
        else
            bits = key;
        uint64_t h = bits * 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(h ^ (h >> 32)) & _mask;
    }
    Slot& slotFor(Key key)
    {
        for (size_t i = slotOf(key);; i = (i + 1) & _mask) {
            Slot& slot = _slots[i];
            if (!slot.used) {
                slot.used = true;
                slot.key = key;
                ++_count;
                return slot;
            }
            if (slot.key == key)
                return slot;
        }
    }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
        _count = 0;
        for (const Slot& slot : old)
            if (slot.used)
                slotFor(slot.key).number = slot.number;
    }

    std::vector<Slot> _slots;
    size_t _mask = 0;
    size_t _count = 0;
};

// The same graph as numbers: vertex i has the identifier i + 1, as the
// in-memory graph numbers the vertices it makes, and the order below
// follows Graph::topologicalOrder over that graph step for step.
//
// Every edge points at the object whose references were being followed
// when it was added, so the edges into a vertex are one run of the edge
// array, and finding an edge scans its target's run (a few edges) instead
// of hashing its ends. A registered pending object finds its number through
// its place in the database's pending list; only other objects are hashed.
class FlatSavingOrder {
public:
    FlatSavingOrder(size_t expected, const PendingObjects* pending)
        : _pending(pending), _numbers(pending ? 0 : expected)
    {
        _objects.reserve(expected);
        _heldPlace.reserve(expected);
        _inStart.reserve(expected);
        _inEnd.reserve(expected);
        _edges.reserve(expected);
        if (pending)
            _byPendingPlace.assign(pending->size(), kNoVertex);
    }

    // `place`: the object's place in the caller's held references. False
    // when the object was added before (the runs of edges would not hold).
    bool addDependencies(DBObject* object, uint32_t place)
    {
        uint32_t vertex = vertexFor(object);
        if (_heldPlace[vertex] != kNotHeld)
            return false;
        _heldPlace[vertex] = place;
        _inStart[vertex] = static_cast<uint32_t>(_edges.size());
        pendingReferences(object, _related);
        for (DBObject* other : _related) {
            uint32_t otherVertex = vertexFor(other);
            uint32_t reverse = findEdge(vertex, otherVertex);
            if (reverse != kNoEdge) {
                if (mustSaveOtherFirst(object, other)) {
                    _edges[reverse].removed = true;
                    addEdge(otherVertex, vertex);
                }
                continue;
            }
            if (findEdge(otherVertex, vertex) == kNoEdge)
                addEdge(otherVertex, vertex);
        }
        return true;
    }

    // False when the references form a cycle. `held` holds the objects
    // added by addDependencies, in that order: the result takes over their
    // references instead of retaining each object again.
    bool order(std::vector<ObjPtr<DBObject>>& held, std::vector<ObjPtr<DBObject>>& result)
    {
        const uint32_t n = static_cast<uint32_t>(_objects.size());
        ScratchMemory scratch;
        std::pmr::memory_resource* memory = scratch.resource();
        // Each vertex's outgoing edges as the graph's orderings take them:
        // by their order key, equal keys as the graph's edge table holds
        // them (the later edge first; equal keys share its bucket).
        std::pmr::vector<uint32_t> live(memory);
        live.reserve(_edges.size());
        for (uint32_t e = 0; e < _edges.size(); ++e)
            if (!_edges[e].removed)
                live.push_back(e);
        sortBySourceAndOrderKey(live);
        std::pmr::vector<uint32_t> outStart(n + 1, 0, memory);
        std::pmr::vector<uint32_t> remaining(n, 0, memory);
        for (uint32_t e : live) {
            ++outStart[_edges[e].source + 1];
            ++remaining[_edges[e].target];
        }
        for (uint32_t v = 0; v < n; ++v)
            outStart[v + 1] += outStart[v];

        PopOrderQueue ready(n, memory);
        for (uint32_t v : vertexTableOrder(memory))
            if (remaining[v] == 0)
                ready.push(v, setBucket(v));
        std::pmr::vector<uint32_t> ordered(memory);
        ordered.reserve(n);
        while (!ready.isEmpty()) {
            uint32_t v = ready.pop();
            ordered.push_back(v);
            for (uint32_t i = outStart[v]; i < outStart[v + 1]; ++i) {
                uint32_t t = _edges[live[i]].target;
                if (--remaining[t] == 0)
                    ready.push(t, setBucket(t));
            }
        }
        if (ordered.size() != n)
            return false;
        result.clear();
        result.reserve(n);
        for (uint32_t v : ordered) {
            uint32_t place = _heldPlace[v];
            result.push_back(place == kNotHeld ? ObjPtr<DBObject>(_objects[v]) : std::move(held[place]));
        }
        return true;
    }

private:
    struct FlatEdge {
        uint32_t source;
        uint32_t target;
        bool removed;
    };
    static constexpr uint64_t kVertexTableBuckets = 10240;
    static constexpr uint64_t kMaxOrderKey = PopOrderQueue::kSetBuckets * 25 - 1;

    static uint64_t identifier(uint32_t vertex) { return uint64_t(vertex) + 1; }
    static uint64_t setBucket(uint32_t vertex) { return identifier(vertex) % PopOrderQueue::kSetBuckets; }
    static uint64_t orderKey(const FlatEdge& edge)
    {
        uint64_t h = ForeignIDCallbacks::hash(ForeignID(int64_t(identifier(edge.source)), int64_t(identifier(edge.target))));
        return (h % PopOrderQueue::kSetBuckets) * 25 + (24 - h % 25);
    }

    // Edges by source, then order key, the later edge first among equals.
    void sortBySourceAndOrderKey(std::pmr::vector<uint32_t>& live) const
    {
        const uint64_t edges = _edges.size();
        const unsigned edgeBits = bitsFor(edges);
        const unsigned keyBits = bitsFor(kMaxOrderKey);
        const unsigned bits = bitsFor(_objects.size()) + keyBits + edgeBits;
        if (bits > 64) {
            std::sort(live.begin(), live.end(), [&](uint32_t a, uint32_t b) {
                const FlatEdge& x = _edges[a];
                const FlatEdge& y = _edges[b];
                return std::tuple(x.source, orderKey(x), b) < std::tuple(y.source, orderKey(y), a);
            });
            return;
        }
        std::vector<KeyedIndex> keyed;
        keyed.reserve(live.size());
        for (uint32_t e : live) {
            const FlatEdge& edge = _edges[e];
            keyed.emplace_back((uint64_t(edge.source) << (keyBits + edgeBits)) | (orderKey(edge) << edgeBits) | (edges - e), e);
        }
        radixSortByKey(keyed, bits);
        for (size_t i = 0; i < keyed.size(); ++i)
            live[i] = keyed[i].second;
    }

    // The vertices as the graph's vertex table iterates them: buckets
    // ascending, the later vertex first within a bucket.
    std::pmr::vector<uint32_t> vertexTableOrder(std::pmr::memory_resource* memory) const
    {
        const uint64_t n = _objects.size();
        std::pmr::vector<uint32_t> order(memory);
        order.reserve(n);
        if (n <= kVertexTableBuckets) {
            for (uint32_t v = 0; v < n; ++v)
                order.push_back(v);
            return order;
        }
        // Identifiers are 1..n: bucket b holds b, b + K, b + 2K, ... (bucket 0 from K).
        for (uint64_t bucket = 0; bucket < kVertexTableBuckets; ++bucket) {
            uint64_t lowest = bucket ? bucket : kVertexTableBuckets;
            if (lowest > n)
                continue;
            for (uint64_t id = lowest + (n - lowest) / kVertexTableBuckets * kVertexTableBuckets;; id -= kVertexTableBuckets) {
                order.push_back(static_cast<uint32_t>(id - 1));
                if (id < lowest + kVertexTableBuckets)
                    break;
            }
        }
        return order;
    }

    uint32_t vertexFor(DBObject* object)
    {
        size_t place = _pending ? _pending->placeOf(object) : PendingObjects::kNoPlace;
        uint32_t& number = place != PendingObjects::kNoPlace ? _byPendingPlace[place] : _numbers[object];
        if (number == kNoVertex) {
            number = static_cast<uint32_t>(_objects.size());
            _objects.push_back(object);
            _heldPlace.push_back(kNotHeld);
            _inStart.push_back(0);
            _inEnd.push_back(0);
        }
        return number;
    }

    // The live edge source -> target, or kNoEdge.
    uint32_t findEdge(uint32_t source, uint32_t target) const
    {
        for (uint32_t e = _inStart[target]; e < _inEnd[target]; ++e)
            if (_edges[e].source == source && !_edges[e].removed)
                return e;
        return kNoEdge;
    }

    // Edges are added only into the vertex whose references are followed.
    void addEdge(uint32_t source, uint32_t target)
    {
        _edges.push_back({source, target, false});
        _inEnd[target] = static_cast<uint32_t>(_edges.size());
    }

    static constexpr uint32_t kNotHeld = UINT32_MAX;
    static constexpr uint32_t kNoVertex = FlatNumbers<DBObject*>::kNone;
    static constexpr uint32_t kNoEdge = UINT32_MAX;
    const PendingObjects* _pending;
    std::vector<DBObject*> _objects;
    // Per vertex: its object's place in the held references, or kNotHeld.
    std::vector<uint32_t> _heldPlace;
    // Per vertex: the run of the edge array that holds the edges into it.
    std::vector<uint32_t> _inStart;
    std::vector<uint32_t> _inEnd;
    // Vertex numbers by place in the pending list, and of other objects.
    std::vector<uint32_t> _byPendingPlace;
    FlatNumbers<DBObject*> _numbers;
    std::vector<FlatEdge> _edges;
    std::vector<DBObject*> _related;
};

// Where a registered object stands as the caches iterate: its entity's
// place, its bucket in the entity's map, and the age of its entry there (a
// copy of the map lists a bucket's entries oldest first).
struct CachePlace {
    uint32_t entity;
    uint64_t bucket;
    uint64_t age;
    DBObject* object;
    bool operator<(const CachePlace& other) const
    {
        return std::tie(entity, bucket, age) < std::tie(other.entity, other.bucket, other.age);
    }
};

template <class KeyPolicy, class ValuePolicy>
uint64_t bucketIn(const Map<KeyPolicy, ValuePolicy>& map, const typename KeyPolicy::Type& key)
{
    return KeyPolicy::hash(key) % map.bucketCount();
}

} // namespace

std::vector<ObjPtr<DBObject>> savingOrderThroughGraph(const std::vector<DBObject*>& collected)
{
    // Held while relationships are followed, which may load objects.
    std::vector<ObjPtr<DBObject>> held(collected.begin(), collected.end());
    SavingOrderGraph graph;
    for (DBObject* object : collected)
        graph.addDependencies(object);
    return graph.order();
}

std::vector<ObjPtr<DBObject>> savingOrder(const std::vector<DBObject*>& collected, const PendingObjects* pending)
{
    std::vector<ObjPtr<DBObject>> held(collected.begin(), collected.end());
    FlatSavingOrder flat(collected.size(), pending);
    bool once = true;
    for (uint32_t i = 0; i < collected.size() && once; ++i)
        once = flat.addDependencies(collected[i], i);
    std::vector<ObjPtr<DBObject>> ordered;
    if (once && flat.order(held, ordered))
        return ordered;
    return savingOrderThroughGraph(collected);
}

void Database::sortInCacheOrder(std::vector<DBObject*>& objects, std::vector<std::pair<uint32_t, uint64_t>>* groups) const
{
    // Entities as the two outer maps iterate, ordinary entities first.
    std::unordered_map<Entity*, uint32_t> rowidPlaces, foreignIDPlaces;
    uint32_t place = 0;
    for (auto& entry : _cache->allObjectsByRowid().entries())
        rowidPlaces[entry.key()] = place++;
    for (auto& entry : _cache->allObjectsByForeignID().entries())
        foreignIDPlaces[entry.key()] = place++;
    std::vector<CachePlace> places;
    places.reserve(objects.size());
    // Objects of one entity mostly come together: its maps are looked up once per run.
    Entity* entity = nullptr;
    const DBObjectCache::ForeignIDMap* foreignIDMap = nullptr;
    const DBObjectCache::RowidMap* rowidMap = nullptr;
    uint32_t entityPlace = 0;
    for (DBObject* object : objects) {
        if (object->entity() != entity) {
            entity = object->entity();
            foreignIDMap = nullptr;
            rowidMap = nullptr;
            auto& entityPlaces = object->isLinkObject() ? foreignIDPlaces : rowidPlaces;
            auto it = entityPlaces.find(entity);
            if (it != entityPlaces.end()) {
                entityPlace = it->second;
                if (object->isLinkObject())
                    foreignIDMap = _cache->objectsByForeignID(entity, false);
                else
                    rowidMap = _cache->objectsByRowid(entity, false);
            }
        }
        if (foreignIDMap)
            places.push_back({entityPlace, bucketIn(*foreignIDMap, object->foreignID()), object->cacheAge(), object});
        else if (rowidMap)
            places.push_back({entityPlace, bucketIn(*rowidMap, object->rowid()), object->cacheAge(), object});
    }
    objects.clear();
    // One key of place, bucket and age when they fit in 64 bits.
    uint64_t maxBucket = 0;
    uint64_t minAge = UINT64_MAX;
    uint64_t maxAge = 0;
    for (const CachePlace& p : places) {
        maxBucket = std::max(maxBucket, p.bucket);
        minAge = std::min(minAge, p.age);
        maxAge = std::max(maxAge, p.age);
    }
    const unsigned ageBits = places.empty() ? 0 : bitsFor(maxAge - minAge);
    const unsigned bucketBits = bitsFor(maxBucket);
    const unsigned bits = bitsFor(place) + bucketBits + ageBits;
    if (groups) {
        groups->clear();
        groups->reserve(places.size());
    }
    if (bits > 64) {
        std::sort(places.begin(), places.end());
        for (const CachePlace& p : places) {
            objects.push_back(p.object);
            if (groups)
                groups->emplace_back(p.entity, p.bucket);
        }
        return;
    }
    std::vector<KeyedIndex> keyed;
    keyed.reserve(places.size());
    for (uint32_t i = 0; i < places.size(); ++i) {
        const CachePlace& p = places[i];
        keyed.emplace_back((uint64_t(p.entity) << (bucketBits + ageBits)) | (p.bucket << ageBits) | (p.age - minAge), i);
    }
    radixSortByKey(keyed, bits);
    for (const KeyedIndex& k : keyed) {
        const CachePlace& p = places[k.second];
        objects.push_back(p.object);
        if (groups)
            groups->emplace_back(p.entity, p.bucket);
    }
}

std::vector<ObjPtr<DBObject>> Database::pendingObjectsInSavingOrder()
{
    if (_pendingObjects.empty())
        return {};
    std::vector<DBObject*> pending(_pendingObjects.begin(), _pendingObjects.end());
    sortInCacheOrder(pending);
    return savingOrder(pending, &_pendingObjects);
}

} // namespace ZDatabase
