#pragma once
// The bucket array shared by HashTable and Map. Chains are doubly linked,
// new entries go to the head of their chain, and iteration runs through the
// occupied buckets in ascending order. The nominal bucket count fixes the
// order; the buckets themselves are allocated in pages on first use, so an
// empty or small table costs little. When the chains grow long (far more
// entries than occupied buckets: many entries, or hashes that fall on few
// buckets), lookups go through an index by full hash instead of walking the
// chain; the chains keep the order.
// Entries come from the table's own pool (EntryPool), so they sit together
// in memory.

#include "Foundation/EntryPool.h"
#include "Foundation/HashIndex.h"
#include "Foundation/TRange.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace ZFoundation {

// Fetches what a pointer value points to (nothing for other values): the
// `ahead` of a clearing walk over entries whose release reaches it.
template <class T>
inline void prefetchPointee(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        __builtin_prefetch(value);
}

template <class Entry>
class HashBuckets {
public:
    static constexpr uint64_t kPageSize = 64;
    static constexpr uint64_t kFirstSlabLimit = 16;

    // A small table's first slab of entries holds as many as it has buckets.
    explicit HashBuckets(uint64_t bucketCount)
        : _bucketCount(bucketCount ? bucketCount : 1), _pool(std::min<uint64_t>(_bucketCount, kFirstSlabLimit))
    {
    }
    HashBuckets(const HashBuckets&) = delete;
    HashBuckets& operator=(const HashBuckets&) = delete;
    ~HashBuckets() = default;

    // A new entry from the pool, built from the arguments (not linked yet).
    template <class... Args>
    Entry* newEntry(Args&&... args)
    {
        return _pool.make(std::forward<Args>(args)...);
    }
    // Gives an entry that is not linked (any more) back to the pool.
    void deleteEntry(Entry* entry) { _pool.destroy(entry); }

    uint64_t bucketCount() const { return _bucketCount; }
    uint64_t bucketFor(uint64_t hash) const { return hash % _bucketCount; }
    uint64_t count() const { return _count; }
    const TRange& range() const { return _range; }

    // The entry with this hash for which `match` answers true, or null.
    template <class Match>
    Entry* find(uint64_t hash, Match match) const
    {
        if (_index)
            return _index->find(hash, match);
        for (Entry* e = head(bucketFor(hash)); e; e = e->next)
            if (entryHash(e) == hash && match(e))
                return e;
        return nullptr;
    }

    Entry* head(uint64_t bucket) const
    {
        Entry* const* heads = page(bucket / kPageSize);
        return heads ? heads[bucket % kPageSize] : nullptr;
    }

    void insertAtHead(uint64_t bucket, Entry* entry) { linkAtHead(headSlot(bucket), bucket, entry); }

    // Links the entry at the head of `slot`, the head of bucket's chain.
    void linkAtHead(Entry*& slot, uint64_t bucket, Entry* entry)
    {
        entry->prev = nullptr;
        entry->next = slot;
        if (slot)
            slot->prev = entry;
        else
            ++_occupied;
        slot = entry;
        ++_count;
        widen(bucket);
        if (_index)
            _index->insert(entry);
        else if (_count >= kIndexMinimumCount && _count > kIndexChainLength * _occupied)
            buildIndex();
    }

    void unlink(uint64_t bucket, Entry* entry)
    {
        Entry*& slot = headSlot(bucket);
        if (entry->prev)
            entry->prev->next = entry->next;
        else
            slot = entry->next;
        if (entry->next)
            entry->next->prev = entry->prev;
        uint64_t before = _count--;
        if (!slot) {
            --_occupied;
            narrow(bucket, before);
        }
        if (_index)
            _index->erase(entry);
    }

    // Fills an empty table as insertAtHead would, entry by entry in the
    // order given, without a call or a division per entry: entry i has hash
    // hashes[i], is made by make(i) (a new entry, not linked) and is left out
    // when matches(e, i) holds for an entry e already in with the same hash.
    // `matches` is nullptr when no two of the entries are equal: none is
    // looked for then. The entries are made one after another in one slab.
    // False, with nothing done, when the table is not empty or has far more
    // buckets than entries (the caller adds one by one then).
    template <class Make, class Matches>
    bool fillEmpty(const uint64_t* hashes, size_t count, Make make, Matches matches)
    {
        if (_count != 0 || count == 0 || _bucketCount > 2 * count + kPageSize)
            return false;
        _pool.reserve(count);
        // Every page up front, so that a bucket's head is one indexed read.
        for (uint64_t b = 0; b < _bucketCount; b += kPageSize)
            headSlot(b);
        BucketDivisor divisor(_bucketCount);
        for (size_t i = 0; i < count; ++i) {
            uint64_t h = hashes[i];
            uint64_t bucket = divisor.bucketFor(h);
            Entry** heads = bucket < kPageSize ? _firstPage.get() : _laterPages[bucket / kPageSize - 1].get();
            Entry*& slot = heads[bucket % kPageSize];
            if constexpr (!std::is_null_pointer_v<Matches>)
                if (_index ? _index->find(h, [&](const Entry* e) { return matches(e, i); }) != nullptr
                           : chainHolds(slot, h, i, matches))
                    continue;
            linkAtHead(slot, bucket, make(i));
        }
        return true;
    }

    // Detaches every entry, hands each to `dispose` (which releases what it
    // holds) and gives all entries back at once. With `walk` false, entries
    // that hold nothing to release are dropped without a visit. `ahead(e)`,
    // when given, is called some entries before e is disposed of, to fetch
    // what disposing of it will touch; the entries go in the same order.
    template <class Dispose, class Ahead = std::nullptr_t>
    void clear(Dispose dispose, bool walk = true, Ahead ahead = nullptr)
    {
        auto disposeOf = [&](Entry* e) {
            dispose(e);
            e->~Entry();
        };
        if (walk && !_range.isEmpty()) {
            if constexpr (std::is_null_pointer_v<Ahead>) {
                forEachEntry(disposeOf);
            } else {
                // The last kLag entries walked, in a ring: each is disposed
                // of as the walk gets kLag entries past it.
                constexpr size_t kLag = 8;
                Entry* lagging[kLag];
                size_t walked = 0;
                forEachEntry([&](Entry* e) {
                    ahead(e);
                    if (walked >= kLag)
                        disposeOf(lagging[walked % kLag]);
                    lagging[walked++ % kLag] = e;
                });
                for (size_t i = walked > kLag ? walked - kLag : 0; i < walked; ++i)
                    disposeOf(lagging[i % kLag]);
            }
        }
        _pool.releaseAll();
        _firstPage.reset();
        _laterPages.reset();
        _index.reset();
        _count = 0;
        _occupied = 0;
        _range = TRange{};
    }

    // The entry after `entry` in iteration order (or the first, when
    // `entry` is null); `bucket` tracks the current bucket.
    Entry* advance(Entry* entry, uint64_t& bucket) const
    {
        if (_range.isEmpty())
            return nullptr;
        if (entry && entry->next)
            return entry->next;
        uint64_t b = entry ? bucket + 1 : _range.location;
        b = nextOccupied(b);
        if (b == TRange::kNotFound)
            return nullptr;
        bucket = b;
        return head(b);
    }

    // A place in iteration order for the tables' iterators: an entry, or
    // none (before the first, or past the last); the buckets must not change
    // while it is used.
    class Cursor {
    public:
        explicit Cursor(const HashBuckets* buckets) : _buckets(buckets) {}
        Entry* entry() const { return _entry; }
        // On to the next entry (from none: the first); none after the last.
        Cursor& operator++()
        {
            _entry = _buckets->advance(_entry, _bucket);
            return *this;
        }
        // On to the next entry; false, staying put, after the last.
        bool step()
        {
            Entry* next = _buckets->advance(_entry, _bucket);
            if (!next)
                return false;
            _entry = next;
            return true;
        }
        bool hasNext() const
        {
            uint64_t bucket = _bucket;
            return _buckets->advance(_entry, bucket) != nullptr;
        }
        void reset()
        {
            _entry = nullptr;
            _bucket = 0;
        }
        bool operator!=(const Cursor& other) const { return _entry != other._entry; }
        bool operator==(const Cursor& other) const { return _entry == other._entry; }

    private:
        const HashBuckets* _buckets;
        Entry* _entry = nullptr;
        uint64_t _bucket = 0;
    };
    Cursor first() const { return ++Cursor(this); }
    Cursor none() const { return Cursor(this); }

private:
    // Calls f(e) for every entry in iteration order; f may destroy e.
    template <class F>
    void forEachEntry(F f)
    {
        // Only occupied buckets: pages that were never made are skipped.
        for (uint64_t b = nextOccupied(_range.location); b != TRange::kNotFound; b = nextOccupied(b + 1)) {
            for (Entry* e = head(b); e;) {
                Entry* next = e->next;
                f(e);
                e = next;
            }
        }
    }
    static constexpr uint64_t kIndexChainLength = 8;

    template <class Matches>
    static bool chainHolds(const Entry* head, uint64_t hash, size_t i, Matches& matches)
    {
        for (const Entry* e = head; e; e = e->next)
            if (entryHash(e) == hash && matches(e, i))
                return true;
        return false;
    }

    // hash % count, by a multiplication instead of a division for hashes and
    // counts of 32 bits (the remainder is the high half of the fraction
    // hash / count, scaled to 64 bits, times count).
    class BucketDivisor {
    public:
        explicit BucketDivisor(uint64_t count)
            : _count(count), _fraction(count <= UINT32_MAX ? UINT64_MAX / count + 1 : 0)
        {
        }
        uint64_t bucketFor(uint64_t hash) const
        {
            if (hash > UINT32_MAX || _fraction == 0)
                return hash % _count;
            return static_cast<uint64_t>((static_cast<unsigned __int128>(_fraction * hash) * _count) >> 64);
        }

    private:
        uint64_t _count;
        uint64_t _fraction;
    };
    static constexpr uint64_t kIndexMinimumCount = 64;

    void buildIndex()
    {
        _index = std::make_unique<HashIndex<Entry>>(_count);
        for (uint64_t b = nextOccupied(_range.location); b != TRange::kNotFound; b = nextOccupied(b + 1))
            for (Entry* e = head(b); e; e = e->next)
                _index->insert(e);
    }

    // The page of buckets [index * kPageSize, ...), or null when not made yet.
    Entry* const* page(uint64_t index) const
    {
        if (index == 0)
            return _firstPage.get();
        return _laterPages ? _laterPages[index - 1].get() : nullptr;
    }

    Entry*& headSlot(uint64_t bucket)
    {
        uint64_t index = bucket / kPageSize;
        if (index > 0 && !_laterPages)
            _laterPages = std::make_unique<std::unique_ptr<Entry*[]>[]>((_bucketCount - 1) / kPageSize);
        auto& heads = index == 0 ? _firstPage : _laterPages[index - 1];
        // A table smaller than a page gets a page of its own size.
        if (!heads)
            heads = std::make_unique<Entry*[]>(std::min(kPageSize, _bucketCount));
        return heads[bucket % kPageSize];
    }

    // The first occupied bucket at or after `from` within the range, or kNotFound.
    uint64_t nextOccupied(uint64_t from) const
    {
        if (_range.isEmpty())
            return TRange::kNotFound;
        uint64_t last = _range.last();
        uint64_t b = from;
        while (b <= last) {
            if (!page(b / kPageSize)) {
                b = (b / kPageSize + 1) * kPageSize;
                continue;
            }
            if (head(b))
                return b;
            ++b;
        }
        return TRange::kNotFound;
    }

    uint64_t previousOccupied(uint64_t from) const
    {
        for (uint64_t b = from + 1; b-- > _range.location;) {
            if (!page(b / kPageSize)) {
                uint64_t pageStart = (b / kPageSize) * kPageSize;
                if (pageStart <= _range.location)
                    break;
                b = pageStart;
                continue;
            }
            if (head(b))
                return b;
        }
        return TRange::kNotFound;
    }

    void widen(uint64_t bucket)
    {
        if (_range.isEmpty()) {
            _range = TRange{bucket, 1};
        } else if (bucket < _range.location) {
            _range.length += _range.location - bucket;
            _range.location = bucket;
        } else if (bucket > _range.last()) {
            _range.length = bucket - _range.location + 1;
        }
    }

    void narrow(uint64_t bucket, uint64_t countBefore)
    {
        if (countBefore == 1) {
            _range = TRange{};
            return;
        }
        if (bucket == _range.location) {
            uint64_t next = nextOccupied(bucket + 1);
            _range.length -= next - _range.location;
            _range.location = next;
        } else if (bucket == _range.last()) {
            uint64_t previous = previousOccupied(bucket - 1);
            _range.length = previous - _range.location + 1;
        }
    }

    uint64_t _bucketCount;
    EntryPool<Entry> _pool;
    // The first page stands alone, so that a small table makes one allocation.
    std::unique_ptr<Entry*[]> _firstPage;
    std::unique_ptr<std::unique_ptr<Entry*[]>[]> _laterPages;
    uint64_t _count = 0;
    uint64_t _occupied = 0; // buckets with at least one entry
    TRange _range;
    std::unique_ptr<HashIndex<Entry>> _index;
};

} // namespace ZFoundation
