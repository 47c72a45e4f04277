#pragma once
// The edges of one vertex on one side, in the order a hash table of
// kBuckets buckets hands them out: bucket (hash mod kBuckets) ascending,
// newest first within a bucket. The edges sit in one array sized to them
// (two inline) and are not retained. No lock of its own: the owner's lock
// covers every list it holds.

#include "Foundation/GenericIterator.h"

#include <cstdint>

namespace ZDatabase {

class Edge;

class VertexEdgeList {
    struct Item;

public:
    static constexpr uint64_t kBuckets = 25;

    VertexEdgeList() = default;
    VertexEdgeList(const VertexEdgeList&) = delete;
    VertexEdgeList& operator=(const VertexEdgeList&) = delete;
    ~VertexEdgeList();

    // Adds the edge unless an equal edge is in the list. True when added.
    bool add(Edge* edge);
    // As add, with the edge's hash already worked out.
    bool add(Edge* edge, uint64_t hash);
    // Removes the edge equal to this one. True when one was in the list.
    bool remove(Edge* edge);

    uint32_t count() const { return _count; }
    // The edges outgrew the inline room: the list holds an array of its own.
    bool ownsArray() const { return _capacity > kInline; }
    bool isEmpty() const { return _count == 0; }
    Edge* at(uint32_t index) const { return items()[index].edge; }
    // The newest edge of the highest used bucket, or null.
    Edge* first() const;

    // Range-for in list order; the list must not change meanwhile.
    class ConstIterator {
    public:
        explicit ConstIterator(const Item* item) : _item(item) {}
        Edge* operator*() const { return _item->edge; }
        ConstIterator& operator++()
        {
            ++_item;
            return *this;
        }
        bool operator!=(const ConstIterator& other) const { return _item != other._item; }

    private:
        const Item* _item;
    };
    ConstIterator begin() const { return ConstIterator(items()); }
    ConstIterator end() const { return ConstIterator(items() + _count); }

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
    struct Item {
        Edge* edge;
        uint64_t hash;
    };
    static constexpr uint32_t kInline = 2;

    Item* items() { return _capacity > kInline ? _heap : _inline; }
    const Item* items() const { return _capacity > kInline ? _heap : _inline; }
    // Positions [begin, end) of the items in the hash's bucket.
    void bucketRange(uint64_t hash, uint32_t& begin, uint32_t& end) const;
    int64_t find(Edge* edge, uint64_t hash) const;

    uint32_t _count = 0;
    uint32_t _capacity = kInline;
    union {
        Item _inline[kInline];
        Item* _heap;
    };
};

} // namespace ZDatabase
