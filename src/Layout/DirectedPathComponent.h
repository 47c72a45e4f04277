#pragma once
// Where a walk of the directed-path reduction starts: at `vertex`, having
// arrived along `edge` (one of its edges). Hashed by the edge; equal when
// edge and vertex are.

#include "Foundation/HashTable.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"

namespace ZDatabase {

struct DirectedPathComponent {
    ZFoundation::ObjPtr<Edge> edge;
    ZFoundation::ObjPtr<Vertex> vertex;
};

struct DirectedPathComponentCallbacks {
    using Type = DirectedPathComponent;
    static void retain(const DirectedPathComponent&) {}
    static void release(DirectedPathComponent&) {}
    static uint64_t hash(const DirectedPathComponent& c) { return c.edge ? c.edge->hash() : 0; }
    static bool equal(const DirectedPathComponent& a, const DirectedPathComponent& b)
    {
        auto same = [](const ZFoundation::Object* x, const ZFoundation::Object* y) {
            return x == y || (x && x->isEqual(y));
        };
        return same(a.edge.get(), b.edge.get()) && same(a.vertex.get(), b.vertex.get());
    }
};

using HashTableDirectedPathComponent = ZFoundation::HashTable<DirectedPathComponentCallbacks>;

} // namespace ZDatabase
