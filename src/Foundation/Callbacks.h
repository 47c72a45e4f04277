#pragma once
// Element policies of Vector, HashTable and Map: how an element is kept
// (retain), let go (release), hashed and compared.

#include "Foundation/Object.h"
#include "Platform/Core/TextHash.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ZFoundation {

// Whether the policy says that releasing an element does nothing (its
// kReleaseIsNoOp), so that a whole table can be dropped without a visit.
template <class Policy>
constexpr bool releaseIsNoOp()
{
    if constexpr (requires { Policy::kReleaseIsNoOp; })
        return Policy::kReleaseIsNoOp;
    else
        return false;
}

// Whether the policy says that its hash is a few operations on the key's own
// bits (its kHashFromKey): tables then recompute it instead of storing it.
template <class Policy>
constexpr bool hashIsFromKey()
{
    if constexpr (requires { Policy::kHashFromKey; })
        return Policy::kHashFromKey;
    else
        return false;
}

// Plain values, hashed as the value itself.
template <class T>
struct FixedCallbacks {
    using Type = T;
    static constexpr bool kReleaseIsNoOp = true;
    static constexpr bool kHashFromKey = true;
    static void retain(const T&) {}
    static void release(T&) {}
    static uint64_t hash(const T& v) { return static_cast<uint64_t>(v); }
    static bool equal(const T& a, const T& b) { return a == b; }
};

// Retained objects, compared by isEqual.
template <class T>
struct ObjectCallbacks {
    using Type = T*;
    static void retain(T* const& o) { retainObject(o); }
    static void release(T*& o) { releaseObject(o); }
    static uint64_t hash(T* const& o) { return o ? o->hash() : 0; }
    static bool equal(T* const& stored, T* const& other) { return stored == other || (stored && stored->isEqual(other)); }
};

// Objects kept without a reference, compared by isEqual.
template <class T>
struct NonRetainedObjectCallbacks {
    using Type = T*;
    static constexpr bool kReleaseIsNoOp = true;
    static void retain(T* const&) {}
    static void release(T*&) {}
    static uint64_t hash(T* const& o) { return o ? o->hash() : 0; }
    static bool equal(T* const& stored, T* const& other) { return stored == other || (stored && stored->isEqual(other)); }
};

// Spreads every input bit over the whole 64-bit result.
inline uint64_t mixBits(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Heap addresses are aligned and spaced by the object size, so the raw value
// would reach only a fraction of the buckets: mix all bits down.
inline uint64_t hashAddress(const void* p) { return mixBits(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }

// Raw pointers by address, not owned.
template <class T>
struct PointerCallbacks {
    using Type = T*;
    static constexpr bool kReleaseIsNoOp = true;
    static constexpr bool kHashFromKey = true;
    static void retain(T* const&) {}
    static void release(T*&) {}
    static uint64_t hash(T* const& p) { return hashAddress(p); }
    static bool equal(T* const& a, T* const& b) { return a == b; }
};

// Pointers the container owns and deletes on removal.
template <class T>
struct OwnedPointerCallbacks {
    using Type = T*;
    static void retain(T* const&) {}
    static void release(T*& p)
    {
        delete p;
        p = nullptr;
    }
    static uint64_t hash(T* const& p) { return hashAddress(p); }
    static bool equal(T* const& a, T* const& b) { return a == b; }
};

// C strings by content; the pointer is stored, not copied. Hashes like a
// String of the same text.
struct CStringCallbacks {
    using Type = const char*;
    static void retain(const char* const&) {}
    static void release(const char*&) {}
    static uint64_t hash(const char* const& s) { return Platform::hashUTF8(s); }
    static bool equal(const char* const& a, const char* const& b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
};

} // namespace ZFoundation
