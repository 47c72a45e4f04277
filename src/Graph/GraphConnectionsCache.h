#pragma once
// Remembers, per ordered pair of vertices, whether the first reaches the
// second. Reachability is directed, so (a, b) and (b, a) are different keys.
// Keys hold vertex pointers without a reference: the owning graph clears the
// cache on every change, before a vertex can leave it.

#include "Foundation/Map.h"

#include <memory>

namespace ZDatabase {

class Vertex;

struct VertexConnection {
    const Vertex* first = nullptr;
    const Vertex* second = nullptr;
    // Both vertices' hashes, mixed: shifting one by 32 bits would leave most
    // pairs with the same second vertex in a handful of buckets.
    uint64_t hash = 0;

    VertexConnection() = default;
    VertexConnection(const Vertex* a, const Vertex* b);
};

struct VertexConnectionCallbacks {
    using Type = VertexConnection;
    static void retain(const VertexConnection&) {}
    static void release(VertexConnection&) {}
    static uint64_t hash(const VertexConnection& c) { return c.hash; }
    static bool equal(const VertexConnection& a, const VertexConnection& b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

class GraphConnectionsCache {
public:
    enum Answer { Unknown = 0, Connected = 1, NotConnected = 2 };

    GraphConnectionsCache() = default;
    GraphConnectionsCache(const GraphConnectionsCache&) = delete;
    GraphConnectionsCache& operator=(const GraphConnectionsCache&) = delete;
    virtual ~GraphConnectionsCache() = default;

    int lookup(const Vertex* first, const Vertex* second) const;
    void store(const Vertex* first, const Vertex* second, bool connected);
    // Forgets every answer; the map stays.
    void clear();

private:
    using ConnectionMap = ZFoundation::Map<VertexConnectionCallbacks, ZFoundation::FixedCallbacks<bool>>;
    std::unique_ptr<ConnectionMap> _map;
};

} // namespace ZDatabase
