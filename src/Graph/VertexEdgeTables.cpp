/*
 * Maps vertex addresses to pooled edge lists through a linear-probing array. Entry points take the
 * lock, directly or through one another, and the helpers slotOf, find, insert, rebuild and
 * addUnlocked rely on it being held. A dropped list leaves a mark in its slot until an insert
 * reuses it or the array is rebuilt or cleared. Calls that touch both sides lock one after the
 * other, so a reader can briefly see an edge on one side alone.
 */
#include "Graph/VertexEdgeTables.h"

#include "Foundation/Set.h"
#include "Graph/Edge.h"

#include <bit>

namespace ZDatabase {

namespace {
// A slot whose table was dropped: searches go on past it.
const Vertex* const kRemoved = reinterpret_cast<const Vertex*>(uintptr_t(1));
constexpr size_t kFirstCapacity = 16;
} // namespace

// The probe ends because insert keeps at least a quarter of the slots empty, counting marks as
// used. A null vertex is turned away first, since it would match an empty slot.
VertexEdgeTables::Slot* VertexEdgeTables::slotOf(const Vertex* vertex) const
{
    if (!_slots || !vertex)
        return nullptr;
    for (size_t i = ZFoundation::hashAddress(vertex) & _mask;; i = (i + 1) & _mask) {
        Slot& slot = _slots[i];
        if (slot.vertex == vertex)
            return &slot;
        if (!slot.vertex)
            return nullptr;
    }
}

VertexEdgeTables::EdgeTable* VertexEdgeTables::find(const Vertex* vertex) const
{
    Slot* slot = slotOf(vertex);
    return slot ? slot->edges : nullptr;
}

// The capacity must be a power of two for the mask to work. Live entries go back in through
// insert, which does not call here again because both callers leave them under the three-quarter
// limit; marks are left behind.
void VertexEdgeTables::rebuild(size_t capacity)
{
    std::unique_ptr<Slot[]> old = std::move(_slots);
    size_t oldCapacity = old ? _mask + 1 : 0;
    _slots = std::make_unique<Slot[]>(capacity);
    _mask = capacity - 1;
    _used = 0;
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].vertex && old[i].vertex != kRemoved)
            insert(old[i].vertex, old[i].edges);
}

void VertexEdgeTables::reserve(size_t vertices)
{
    std::lock_guard lock(_mutex);
    // 100 vertices ask for 134 slots and get 256.
    size_t capacity = std::bit_ceil(std::max(kFirstCapacity, vertices * 4 / 3 + 1));
    if (!_slots || capacity > _mask + 1)
        rebuild(capacity);
}

// The vertex must have no slot yet: the first empty or marked slot is taken without looking
// further for a duplicate.
void VertexEdgeTables::insert(const Vertex* vertex, EdgeTable* edges)
{
    if (!_slots || (_used + 1) * 4 > (_mask + 1) * 3) {
        // Live tables alone set the new size, so an array full of marks is rebuilt without
        // growing: with 16 slots, 12 used and 3 live, 52 > 48 asks for a rebuild, and max(16, 8)
        // keeps 16.
        size_t live = 0;
        for (size_t i = 0; _slots && i <= _mask; ++i)
            live += _slots[i].vertex && _slots[i].vertex != kRemoved;
        rebuild(std::bit_ceil(std::max(kFirstCapacity, (live + 1) * 2)));
    }
    for (size_t i = ZFoundation::hashAddress(vertex) & _mask;; i = (i + 1) & _mask) {
        Slot& slot = _slots[i];
        if (!slot.vertex || slot.vertex == kRemoved) {
            // A reused mark was counted when its slot was first filled.
            _used += !slot.vertex;
            slot = Slot{vertex, edges};
            return;
        }
    }
}

void VertexEdgeTables::addUnlocked(const Vertex* vertex, Edge* edge, uint64_t hash)
{
    EdgeTable* edges = find(vertex);
    if (!edges) {
        edges = _lists.make();
        insert(vertex, edges);
    }
    edges->add(edge, hash);
    // Stays set until clear, even if the list that grew is dropped earlier.
    _listsOwnArrays = _listsOwnArrays || edges->ownsArray();
}

void VertexEdgeTables::add(const Vertex* vertex, Edge* edge, uint64_t hash)
{
    std::lock_guard lock(_mutex);
    addUnlocked(vertex, edge, hash);
}

void VertexEdgeTables::addToEnds(VertexEdgeTables& incoming, VertexEdgeTables& outgoing, Edge* edge)
{
    uint64_t hash = edge->hash();
    incoming.add(edge->target(), edge, hash);
    outgoing.add(edge->source(), edge, hash);
}

template <class End>
void VertexEdgeTables::addInOrder(const std::vector<Edge*>& edges, const std::vector<uint32_t>& order,
                                  const std::vector<uint64_t>& hashes, End end)
{
    std::lock_guard lock(_mutex);
    // The order jumps about in memory: each edge is fetched some steps ahead,
    // and its end's slot when the edge has come in.
    constexpr size_t kAhead = 8;
    size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n)
            __builtin_prefetch(edges[order[k + 2 * kAhead]]);
        if (k + kAhead < n && _slots)
            __builtin_prefetch(&_slots[ZFoundation::hashAddress(end(edges[order[k + kAhead]])) & _mask]);
        uint32_t position = order[k];
        addUnlocked(end(edges[position]), edges[position], hashes[position]);
    }
}

void VertexEdgeTables::addToEndsInOrder(VertexEdgeTables& incoming, VertexEdgeTables& outgoing,
                                        const std::vector<Edge*>& edges, const std::vector<uint32_t>& order)
{
    // Kept by edge position, not by order, so that both sides can share them; computed before
    // either lock is taken.
    std::vector<uint64_t> hashes;
    hashes.reserve(edges.size());
    for (Edge* edge : edges)
        hashes.push_back(edge->hash());
    incoming.addInOrder(edges, order, hashes, [](Edge* edge) { return edge->target(); });
    outgoing.addInOrder(edges, order, hashes, [](Edge* edge) { return edge->source(); });
}

// The edge must outlive all four calls, as its ends are read again for the drops.
void VertexEdgeTables::removeFromEnds(VertexEdgeTables& incoming, VertexEdgeTables& outgoing, Edge* edge)
{
    incoming.remove(edge->target(), edge);
    outgoing.remove(edge->source(), edge);
    incoming.dropIfEmpty(edge->target());
    outgoing.dropIfEmpty(edge->source());
}

void VertexEdgeTables::remove(const Vertex* vertex, Edge* edge)
{
    std::lock_guard lock(_mutex);
    if (EdgeTable* edges = find(vertex))
        edges->remove(edge);
}

void VertexEdgeTables::dropIfEmpty(const Vertex* vertex)
{
    std::lock_guard lock(_mutex);
    Slot* slot = slotOf(vertex);
    if (slot && slot->edges->isEmpty()) {
        // The mark keeps entries further along the probe run reachable; an empty slot here would
        // end their searches early.
        _lists.destroy(slot->edges);
        *slot = Slot{kRemoved, nullptr};
    }
}

void VertexEdgeTables::clear()
{
    std::lock_guard lock(_mutex);
    // Each list gives back the array it grew beyond its inline room (when
    // any did); then the lists go at once.
    for (size_t i = 0; _listsOwnArrays && _slots && i <= _mask; ++i)
        if (_slots[i].edges)
            _slots[i].edges->~EdgeTable();
    _listsOwnArrays = false;
    _slots.reset();
    _mask = 0;
    _used = 0;
    _lists.releaseAll();
}

// The lock covers the lookup alone, so the caller must keep other threads from changing or
// dropping the list while using it.
VertexEdgeTables::EdgeTable* VertexEdgeTables::table(const Vertex* vertex) const
{
    std::lock_guard lock(_mutex);
    return find(vertex);
}

bool VertexEdgeTables::has(const Vertex* vertex) const { return count(vertex) != 0; }

uint64_t VertexEdgeTables::count(const Vertex* vertex) const
{
    std::lock_guard lock(_mutex);
    EdgeTable* edges = find(vertex);
    return edges ? edges->count() : 0;
}

// The lookup lets go of the lock before forEach takes it, as a std::mutex cannot be locked twice
// by one thread. An empty table gives an empty set, not null.
ZFoundation::Set* VertexEdgeTables::newSet(const Vertex* vertex) const
{
    if (!table(vertex))
        return nullptr;
    auto* set = new ZFoundation::Set();
    forEach(vertex, [&](Edge* edge) { set->addObject(edge); });
    return set;
}

Edge* VertexEdgeTables::first(const Vertex* vertex) const
{
    std::lock_guard lock(_mutex);
    EdgeTable* edges = find(vertex);
    return edges ? edges->first() : nullptr;
}

ZFoundation::GenericIterator<Edge*>* VertexEdgeTables::newIterator(const Vertex* vertex) const
{
    EdgeTable* edges = table(vertex);
    return edges ? new EdgeTable::Iterator(*edges) : nullptr;
}

} // namespace ZDatabase
