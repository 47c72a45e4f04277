/*
 * Keeps edges and their hash tags in two parallel arrays sorted by bucket, so a lookup is a binary
 * search for the bucket and then a scan inside it. Adding and removing shift both arrays by the
 * same positions, which keeps edge and tag at the same index. Edges are compared through the
 * non-retaining callbacks, so whoever owns them must keep them alive while they are listed.
 */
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
        ::operator delete(_heap);
}

void VertexEdgeList::bucketRange(uint8_t bucket, uint32_t& begin, uint32_t& end) const
{
    const Tag* all = tags();
    // Both searches need the tags in ascending bucket order. For an unused bucket the range is
    // empty, and its begin is the place where a first edge would go.
    const Tag* first = std::partition_point(all, all + _count, [&](Tag tag) { return tag.bucket < bucket; });
    const Tag* last = std::partition_point(first, all + _count, [&](Tag tag) { return tag.bucket == bucket; });
    begin = static_cast<uint32_t>(first - all);
    end = static_cast<uint32_t>(last - all);
}

int64_t VertexEdgeList::find(Edge* edge, Tag tag) const
{
    uint32_t begin = 0, end = 0;
    bucketRange(tag.bucket, begin, end);
    return findIn(edge, tag, begin, end);
}

int64_t VertexEdgeList::findIn(Edge* edge, Tag tag, uint32_t begin, uint32_t end) const
{
    const Tag* allTags = tags();
    Edge* const* all = edges();
    for (uint32_t i = begin; i < end; ++i)
        if (allTags[i].check == tag.check && Policy::equal(all[i], edge))
            return i;
    return -1;
}

void VertexEdgeList::grow()
{
    // Capacity goes 2, 4, 8 and so on. The tags start after room for all edges, not after those in
    // use, because tags() looks for them at that offset.
    uint32_t capacity = _capacity * 2;
    auto* grown = static_cast<Edge**>(::operator new(capacity * (sizeof(Edge*) + sizeof(Tag))));
    std::memcpy(grown, edges(), sizeof(Edge*) * _count);
    std::memcpy(grown + capacity, tags(), sizeof(Tag) * _count);
    if (_capacity > kInline)
        ::operator delete(_heap);
    // The heap pointer overlays the inline arrays, so it may be written only after their contents
    // are copied.
    _heap = grown;
    _capacity = capacity;
}

bool VertexEdgeList::add(Edge* edge, uint64_t hash)
{
    // Hash 1007 gives bucket 7 (1007 mod 25) and check byte 40 (1007 / 25). The check byte keeps
    // only the low 8 bits, so hashes 7 and 6407 share both bytes and only the equality test tells
    // them apart.
    Tag tag = Tag::of(hash);
    uint32_t begin = 0, end = 0;
    bucketRange(tag.bucket, begin, end);
    if (findIn(edge, tag, begin, end) >= 0)
        return false;
    // Growing moves the arrays, so their pointers are fetched afterwards; begin is an index and
    // stays valid.
    if (_count == _capacity)
        grow();
    // The newest goes first in its bucket.
    Edge** all = edges();
    Tag* allTags = tags();
    std::memmove(all + begin + 1, all + begin, sizeof(Edge*) * (_count - begin));
    std::memmove(allTags + begin + 1, allTags + begin, sizeof(Tag) * (_count - begin));
    all[begin] = edge;
    allTags[begin] = tag;
    ++_count;
    return true;
}

bool VertexEdgeList::remove(Edge* edge)
{
    // The hash computed here must be the one given to add, or the search looks in the wrong
    // bucket. The capacity does not shrink after a removal.
    int64_t at = find(edge, Tag::of(Policy::hash(edge)));
    if (at < 0)
        return false;
    Edge** all = edges();
    Tag* allTags = tags();
    std::memmove(all + at, all + at + 1, sizeof(Edge*) * (_count - at - 1));
    std::memmove(allTags + at, allTags + at + 1, sizeof(Tag) * (_count - at - 1));
    --_count;
    return true;
}

Edge* VertexEdgeList::first() const
{
    if (_count == 0)
        return nullptr;
    uint32_t begin = 0, end = 0;
    // The last tag carries the highest bucket. With buckets 3, 3, 7, 7 the range begins at index
    // 2, where the newest edge of bucket 7 sits.
    bucketRange(tags()[_count - 1].bucket, begin, end);
    return edges()[begin];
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
    // The position is one past the current edge, so 0 means next() has not been called yet. The
    // upper check gives null if the list has shrunk below the position.
    return _position > 0 && _position <= _list.count() ? _list.at(_position - 1) : nullptr;
}

} // namespace ZDatabase
