#include "Graph/VertexEdgeList.h"

#include "Foundation/Callbacks.h"
#include "Graph/Edge.h"

#include <algorithm>
#include <cstring>

namespace ZDatabase {

using Policy = ZFoundation::NonRetainedObjectCallbacks<Edge>;

VertexEdgeList::~VertexEdgeList()
{
    if (_capacity > kInline)
        delete[] _heap;
}

void VertexEdgeList::bucketRange(uint64_t hash, uint32_t& begin, uint32_t& end) const
{
    uint64_t bucket = hash % kBuckets;
    const Item* all = items();
    const Item* first =
        std::partition_point(all, all + _count, [&](const Item& item) { return item.hash % kBuckets < bucket; });
    const Item* last =
        std::partition_point(first, all + _count, [&](const Item& item) { return item.hash % kBuckets == bucket; });
    begin = static_cast<uint32_t>(first - all);
    end = static_cast<uint32_t>(last - all);
}

int64_t VertexEdgeList::find(Edge* edge, uint64_t hash) const
{
    uint32_t begin = 0, end = 0;
    bucketRange(hash, begin, end);
    const Item* all = items();
    for (uint32_t i = begin; i < end; ++i)
        if (all[i].hash == hash && Policy::equal(all[i].edge, edge))
            return i;
    return -1;
}

bool VertexEdgeList::add(Edge* edge) { return add(edge, Policy::hash(edge)); }

bool VertexEdgeList::add(Edge* edge, uint64_t hash)
{
    uint32_t begin = 0, end = 0;
    bucketRange(hash, begin, end);
    for (uint32_t i = begin; i < end; ++i)
        if (items()[i].hash == hash && Policy::equal(items()[i].edge, edge))
            return false;
    if (_count == _capacity) {
        uint32_t capacity = _capacity * 2;
        auto* grown = new Item[capacity];
        std::memcpy(grown, items(), sizeof(Item) * _count);
        if (_capacity > kInline)
            delete[] _heap;
        _heap = grown;
        _capacity = capacity;
    }
    // The newest goes first in its bucket.
    Item* all = items();
    std::memmove(all + begin + 1, all + begin, sizeof(Item) * (_count - begin));
    all[begin] = Item{edge, hash};
    ++_count;
    return true;
}

bool VertexEdgeList::remove(Edge* edge)
{
    int64_t at = find(edge, Policy::hash(edge));
    if (at < 0)
        return false;
    Item* all = items();
    std::memmove(all + at, all + at + 1, sizeof(Item) * (_count - at - 1));
    --_count;
    return true;
}

Edge* VertexEdgeList::first() const
{
    if (_count == 0)
        return nullptr;
    uint32_t begin = 0, end = 0;
    bucketRange(items()[_count - 1].hash, begin, end);
    return items()[begin].edge;
}

bool VertexEdgeList::Iterator::next()
{
    if (isAtEnd())
        return false;
    ++_position;
    return true;
}

Edge* VertexEdgeList::Iterator::current() const
{
    return _position > 0 && _position <= _list.count() ? _list.at(_position - 1) : nullptr;
}

} // namespace ZDatabase
