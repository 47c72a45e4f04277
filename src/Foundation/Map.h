/*
 * Maps keys to values in a bucket table and leaves hashing, equality and ownership to the two
 * policies. Methods such as setValueForKey lock the map's mutex; their Unlocked variants are for
 * callers that hold it already. A lookup hashes the key, picks the bucket and searches for an
 * equal key, while a write retains what comes in and releases what it displaces. Entry iterators
 * take no lock, so walking a map that other threads change requires holding mutex() throughout.
 */
#pragma once
// A hash map with key and value policies. Iteration order is that of
// HashTable: buckets ascending, newest first within a bucket.

#include "Foundation/Callbacks.h"
#include "Foundation/GenericIterator.h"
#include "Foundation/HashBuckets.h"

#include <algorithm>
#include <mutex>
#include <type_traits>

namespace ZFoundation {

// V must be default-constructible, since an absent key answers V{}, and comparable with ==, which
// replacing a value uses. ValuePolicy::equal serves isEqualToMap only.
template <class KeyPolicy, class ValuePolicy>
class Map {
public:
    using K = typename KeyPolicy::Type;
    using V = typename ValuePolicy::Type;
    // Also the ceiling for a requested capacity: 0 is raised to 1, 50 stays 50 and 20000 is cut to
    // 10240.
    static constexpr uint64_t kDefaultBucketCount = 10240;

    Map() : _buckets(kDefaultBucketCount) {}
    // A map sized for `capacity` entries: min(capacity, 10240) buckets.
    explicit Map(uint64_t capacity) : _buckets(std::clamp<uint64_t>(capacity, 1, kDefaultBucketCount)) {}
    Map(const Map& other) : _buckets(other._buckets.bucketCount()) { assignFrom(other); }
    Map& operator=(const Map& other)
    {
        // Self-assignment has to stop here, because assign clears this map before it reads the
        // other.
        if (this != &other)
            assign(other);
        return *this;
    }
    virtual ~Map() { clearUnlocked(); }

    void setValueForKey(const K& key, const V& value)
    {
        std::lock_guard lock(_mutex);
        setValueForKeyUnlocked(key, value);
    }
    // The caller must hold mutex().
    void setValueForKeyUnlocked(const K& key, const V& value)
    {
        uint64_t h = KeyPolicy::hash(key);
        uint64_t bucket = _buckets.bucketFor(h);
        // An entry that exists keeps its first key; the equal key passed now is neither stored nor
        // retained.
        if (Entry* e = find(bucket, h, key)) {
            // Retained before the old value is released: if both are the same object and the map
            // holds its last reference, the opposite order would destroy it while it is being
            // stored.
            ValuePolicy::retain(value);
            V old = e->value;
            e->value = value;
            // Only setting the same pointer again goes to releaseSame, since a plain release would
            // delete an owned pointer that the entry still holds.
            if (!(old == value) || !std::is_pointer_v<V>)
                ValuePolicy::release(old);
            else
                releaseSame(old);
            return;
        }
        Entry* entry;
        // Decided at compile time because the two entry structs take different initialisers.
        if constexpr (kStoresHash)
            entry = _buckets.newEntry(h, key, value, nullptr, nullptr);
        else
            entry = _buckets.newEntry(key, value, nullptr, nullptr);
        KeyPolicy::retain(entry->key);
        ValuePolicy::retain(entry->value);
        _buckets.insertAtHead(bucket, entry);
    }
    // The value (borrowed), or a default value when the key is absent.
    V valueForKey(const K& key) const
    {
        std::lock_guard lock(_mutex);
        return valueForKeyUnlocked(key);
    }
    V valueForKeyUnlocked(const K& key) const
    {
        uint64_t h = KeyPolicy::hash(key);
        Entry* e = find(_buckets.bucketFor(h), h, key);
        // An absent key and a stored V{} look the same here; lookup and containsKey tell them
        // apart.
        return e ? e->value : V{};
    }
    // True and the value when the key is present.
    bool lookup(const K& key, V& value) const
    {
        std::lock_guard lock(_mutex);
        uint64_t h = KeyPolicy::hash(key);
        Entry* e = find(_buckets.bucketFor(h), h, key);
        // The caller's value stays untouched when the key is absent.
        if (e)
            value = e->value;
        return e != nullptr;
    }
    bool containsKey(const K& key) const
    {
        std::lock_guard lock(_mutex);
        uint64_t h = KeyPolicy::hash(key);
        return find(_buckets.bucketFor(h), h, key) != nullptr;
    }
    bool removeValueForKey(const K& key)
    {
        std::lock_guard lock(_mutex);
        return removeValueForKeyUnlocked(key);
    }
    bool removeValueForKeyUnlocked(const K& key)
    {
        uint64_t h = KeyPolicy::hash(key);
        uint64_t bucket = _buckets.bucketFor(h);
        Entry* e = find(bucket, h, key);
        if (!e)
            return false;
        // The entry leaves its chain before the policies run, and its memory goes back last
        // because disposeEntry still reads the key and value.
        _buckets.unlink(bucket, e);
        disposeEntry(e);
        _buckets.deleteEntry(e);
        return true;
    }
    void removeAllObjects()
    {
        std::lock_guard lock(_mutex);
        clearUnlocked();
    }
    // As removeAllObjects, handing each value to visit(value) just before
    // the map lets go of it: one walk where a visit and a clear take two.
    template <class Visit>
    void removeAllObjects(Visit visit)
    {
        std::lock_guard lock(_mutex);
        // visit runs with the mutex held, so it must not call the locking methods, and it must
        // retain a value it wants to keep. The walk is forced on because visit has to see the
        // values even where releasing them does nothing.
        _buckets.clear(
            [&](Entry* e) {
                visit(e->value);
                disposeEntry(e);
            },
            true, fetchHeld);
    }
    // True when both are empty, or every key of the other maps to an
    // isEqual value here and the counts agree.
    template <class OtherMap>
    bool isEqualToMap(const OtherMap& other) const
    {
        // count and lookup lock for themselves, so the caller must hold neither map's mutex.
        if (count() == 0 && other.count() == 0)
            return true;
        for (auto it = other.entriesBegin(); it != other.entriesEnd(); ++it) {
            V value;
            if (!lookup(it.key(), value) || !ValuePolicy::equal(value, it.value()))
                return false;
        }
        // Catches extra keys on this side: {a, b} against {a} passes the loop, but 2 differs from
        // 1.
        return count() == other.count();
    }
    void assign(const Map& other)
    {
        // Clearing and refilling share one lock, so a locking reader sees the old contents or the
        // new, not a half-filled map.
        std::lock_guard lock(_mutex);
        clearUnlocked();
        assignFrom(other);
    }

    uint64_t count() const
    {
        std::lock_guard lock(_mutex);
        return _buckets.count();
    }
    bool isEmpty() const { return count() == 0; }
    uint64_t bucketCount() const { return _buckets.bucketCount(); }
    TRange bucketsRange() const
    {
        std::lock_guard lock(_mutex);
        return _buckets.range();
    }
    // Lets a caller join several Unlocked calls or a walk into one step. It is not recursive:
    // calling a locking method while holding it is an error.
    std::mutex& mutex() const { return _mutex; }

private:
    // Keys whose hash is cheap to remake from the key keep no copy of it.
    static constexpr bool kStoresHash = !hashIsFromKey<KeyPolicy>();
    struct HashedEntry {
        uint64_t hash;
        K key;
        V value;
        HashedEntry* next;
        HashedEntry* prev;
    };
    struct KeyedEntry {
        K key;
        V value;
        KeyedEntry* next;
        KeyedEntry* prev;
        uint64_t hashValue() const { return KeyPolicy::hash(key); }
    };
    using Entry = std::conditional_t<kStoresHash, HashedEntry, KeyedEntry>;

    // A key must keep its hash and equality while it is stored, or later lookups will search for
    // it in the wrong place.
    Entry* find(uint64_t, uint64_t h, const K& key) const
    {
        return _buckets.find(h, [&](const Entry* e) { return KeyPolicy::equal(e->key, key); });
    }
    // Fetches the value a release is about to reach.
    static void fetchHeld(Entry* e) { prefetchPointee(e->value); }
    // Releases what the entry holds; the entry itself goes back to the pool.
    static void disposeEntry(Entry* e)
    {
        // These releases can run destructors while the mutex is held; such a destructor must not
        // call this map's locking methods.
        KeyPolicy::release(e->key);
        ValuePolicy::release(e->value);
    }
    // Setting the value already held: the extra retain is balanced, and an
    // owned pointer is not deleted.
    static void releaseSame(V& value)
    {
        if constexpr (std::is_same_v<ValuePolicy, OwnedPointerCallbacks<std::remove_pointer_t<V>>>)
            return;
        else
            ValuePolicy::release(value);
    }
    void clearUnlocked()
    {
        // Entries need visiting one by one if a policy's release does something or the entry has a
        // destructor to run: a std::string key forces the walk even when both releases do nothing.
        constexpr bool walk = !(releaseIsNoOp<KeyPolicy>() && releaseIsNoOp<ValuePolicy>() &&
                                std::is_trivially_destructible_v<Entry>);
        _buckets.clear([](Entry* e) { disposeEntry(e); }, walk, fetchHeld);
    }
    // Entries that share a bucket in both maps come out reversed. If A and then B were added, the
    // other map walks B, A; inserting in that order makes this one walk A, B.
    void assignFrom(const Map& other)
    {
        for (auto it = other.entriesBegin(); it != other.entriesEnd(); ++it)
            setValueForKeyUnlocked(it.key(), it.value());
    }

public:
    // Walks entries (key and value); the map must not change meanwhile.
    class EntryIterator : public HashBuckets<Entry>::Cursor {
    public:
        // Implicit, so that entriesBegin and entriesEnd can return a bare cursor.
        EntryIterator(typename HashBuckets<Entry>::Cursor cursor) : HashBuckets<Entry>::Cursor(cursor) {}
        const K& key() const { return this->entry()->key; }
        const V& value() const { return this->entry()->value; }
        EntryIterator& operator++()
        {
            HashBuckets<Entry>::Cursor::operator++();
            return *this;
        }
    };
    EntryIterator entriesBegin() const { return _buckets.first(); }
    EntryIterator entriesEnd() const { return _buckets.none(); }

    // Range-for over entries: `for (auto& e : map.entries()) e.key() ...`
    struct EntryRange {
        // A reference, so the range must not outlive the map; calling entries() on a temporary
        // leaves it dangling.
        const Map& map;
        struct It {
            EntryIterator it;
            // Yields the iterator itself, not an entry. The reference follows the loop, so copy
            // the key or value to keep it past the next step.
            const EntryIterator& operator*() const { return it; }
            It& operator++()
            {
                ++it;
                return *this;
            }
            bool operator!=(const It& o) const { return it != o.it; }
        };
        It begin() const { return It{map.entriesBegin()}; }
        It end() const { return It{map.entriesEnd()}; }
    };
    EntryRange entries() const { return EntryRange{*this}; }

    // The platform-style iterator: yields values.
    class Iterator : public GenericIterator<V> {
    public:
        // Starts on no entry: next() must succeed once before current() has a value to give.
        explicit Iterator(const Map& map) : _at(map._buckets.none()) {}
        bool next() override { return _at.step(); }
        V current() const override { return _at.entry() ? _at.entry()->value : V{}; }
        // Unlike current(), this needs an entry, so call it only after next() has returned true.
        const K& currentKey() const { return _at.entry()->key; }
        void reset() override { _at.reset(); }
        bool isAtEnd() const override { return !_at.hasNext(); }

    private:
        typename HashBuckets<Entry>::Cursor _at;
    };

private:
    mutable std::mutex _mutex;
    HashBuckets<Entry> _buckets;
};

// Each alias names the key policy first and the value policy after "To": MapFixedToOwnPointer<int,
// T> pairs FixedCallbacks<int> with OwnedPointerCallbacks<T>, so it takes a T* as value and
// deletes it on removal.
template <class K, class V>
using MapFixedToFixed = Map<FixedCallbacks<K>, FixedCallbacks<V>>;
template <class K, class V>
using MapFixedToTObject = Map<FixedCallbacks<K>, ObjectCallbacks<V>>;
template <class K, class V>
using MapFixedToNonRetainedTObject = Map<FixedCallbacks<K>, NonRetainedObjectCallbacks<V>>;
template <class K, class V>
using MapFixedToOwnPointer = Map<FixedCallbacks<K>, OwnedPointerCallbacks<V>>;
template <class K, class V>
using MapTObjectToTObject = Map<ObjectCallbacks<K>, ObjectCallbacks<V>>;
template <class K, class V>
using MapTObjectToFixed = Map<ObjectCallbacks<K>, FixedCallbacks<V>>;
template <class K, class V>
using MapTObjectToOwnedPointer = Map<ObjectCallbacks<K>, OwnedPointerCallbacks<V>>;
template <class V>
using MapObjectToFixed = Map<ObjectCallbacks<Object>, FixedCallbacks<V>>;
template <class K, class V>
using MapNonRetainedTObjectToTObject = Map<NonRetainedObjectCallbacks<K>, ObjectCallbacks<V>>;
template <class K, class V>
using MapNonRetainedTObjectToOwnedPointer = Map<NonRetainedObjectCallbacks<K>, OwnedPointerCallbacks<V>>;
template <class K, class V>
using MapPointerToFixed = Map<PointerCallbacks<K>, FixedCallbacks<V>>;
template <class K, class V>
using MapPointerToPointer = Map<PointerCallbacks<K>, PointerCallbacks<V>>;
template <class K, class V>
using MapPointerToOwnedPointer = Map<PointerCallbacks<K>, OwnedPointerCallbacks<V>>;

} // namespace ZFoundation
