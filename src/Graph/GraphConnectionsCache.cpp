/*
 * Maps ordered vertex pairs to a stored yes or no, in a map made by the first store; lookups
 * before that answer Unknown.
 */
#include "Graph/GraphConnectionsCache.h"

#include "Graph/Vertex.h"

namespace ZDatabase {

// Mixing a's hash once more than b's makes the order count, so (a, b) and (b, a) generally hash
// apart. Neither may be null.
VertexConnection::VertexConnection(const Vertex* a, const Vertex* b)
    : first(a), second(b), hash(ZFoundation::mixBits(ZFoundation::mixBits(a->hash()) + b->hash()))
{
}

int GraphConnectionsCache::lookup(const Vertex* first, const Vertex* second) const
{
    bool connected = false;
    if (!_map || !_map->lookup(VertexConnection(first, second), connected))
        return Unknown;
    return connected ? Connected : NotConnected;
}

void GraphConnectionsCache::store(const Vertex* first, const Vertex* second, bool connected)
{
    if (!_map)
        _map = std::make_unique<ConnectionMap>();
    _map->setValueForKey(VertexConnection(first, second), connected);
}

void GraphConnectionsCache::clear()
{
    if (_map)
        _map->removeAllObjects();
}

} // namespace ZDatabase
