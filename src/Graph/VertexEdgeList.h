#pragma once
// The edges of one vertex on one side, in the order a hash table of
// kBuckets buckets hands them out: bucket (hash mod kBuckets) ascending,
// newest first within a bucket. The edges sit in one array sized to them
// (two inline), each with two bytes of its hash (its bucket and a check
// byte that spares most equality tests), and are not retained. No lock of
// its own: the owner's lock covers every list it holds.

#include "Foundation/GenericIterator.h"

#include <cstdint>

namespace ZDatabase {

class Edge;

class VertexEdgeList {
public:
    static constexpr uint64_t kBuckets = 25;

    VertexEdgeList() = default;
    VertexEdgeList(const VertexEdgeList&) = delete;
    VertexEdgeList& operator=(const VertexEdgeList&) = delete;
    ~VertexEdgeList();

    // Adds the edge unless an equal edge is in the list; `hash` is the
    // edge's hash. True when added.
    bool add(Edge* edge, uint64_t hash);
    // Removes the edge equal to this one. True when one was in the list.
    bool remove(Edge* edge);

    uint32_t count() const { return _count; }
    // The edges outgrew the inline room: the list holds an array of its own.
    bool ownsArray() const { return _capacity > kInline; }
    bool isEmpty() const { return _count == 0; }
    Edge* at(uint32_t index) const { return edges()[index]; }
    // The newest edge of the highest used bucket, or null.
    Edge* first() const;

    // Range-for in list order; the list must not change meanwhile.
    using ConstIterator = Edge* const*;
    ConstIterator begin() const { return edges(); }
    ConstIterator end() const { return edges() + _count; }

    // The list's edges one by one, by position: a change to the list while
    // walking skips or repeats an edge, but reads nothing freed.
    class Iterator : public ZFoundation::GenericIterator<Edge*> {
    public:
        explicit Iterator(const VertexEdgeList& list) : _list(list) {}
        bool next() override;
        Edge* current() const override;
        void reset() override { _position = 0; }
        bool isAtEnd() const override { return _position >= _list.count(); }

    private:
        const VertexEdgeList& _list;
        uint32_t _position = 0;
    };

private:
    // Of an edge's hash: its bucket, and a byte of the rest to test first.
    struct Tag {
        uint8_t bucket;
        uint8_t check;
        static Tag of(uint64_t hash)
        {
            return Tag{static_cast<uint8_t>(hash % kBuckets), static_cast<uint8_t>(hash / kBuckets)};
        }
    };
    static_assert(kBuckets <= 256);
    static constexpr uint32_t kInline = 2;

    // Beyond the inline room, one block holds the edges, then their tags.
    Edge** edges() { return _capacity > kInline ? _heap : _inline.edges; }
    Edge* const* edges() const { return _capacity > kInline ? _heap : _inline.edges; }
    Tag* tags() { return _capacity > kInline ? reinterpret_cast<Tag*>(_heap + _capacity) : _inline.tags; }
    const Tag* tags() const
    {
        return _capacity > kInline ? reinterpret_cast<const Tag*>(_heap + _capacity) : _inline.tags;
    }
    // Positions [begin, end) of the edges in the bucket.
    void bucketRange(uint8_t bucket, uint32_t& begin, uint32_t& end) const;
    // The position of the edge equal to `edge`, or -1; findIn looks only
    // at positions [begin, end), its bucket's.
    int64_t find(Edge* edge, Tag tag) const;
    int64_t findIn(Edge* edge, Tag tag, uint32_t begin, uint32_t end) const;
    void grow();

    uint32_t _count = 0;
    uint32_t _capacity = kInline;
    union {
        struct {
            Edge* edges[kInline];
            Tag tags[kInline];
        } _inline;
        Edge** _heap;
    };
};

} // namespace ZDatabase
