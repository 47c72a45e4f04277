#pragma once
// An edge from a source vertex to a target vertex (both retained), keyed by
// the ForeignID (2, source identifier, target identifier).
//
// Hash: (source's hash shifted left by 32) xor the target's hash. For
// in-memory ends with identifiers below 2^32 that is the hash of the key,
// (source << 32) | target; unlike or-ing, xor keeps the source's part when a
// target's identifier is negative. For stored ends it is built from their
// fixed hash identifiers (see Vertex.h), so a commit that renumbers the rows
// leaves the edge in its bucket. Equal edges have equal ends, hence equal
// hashes.

#include "Foundation/BatchArena.h"
#include "Foundation/ForeignID.h"
#include "Foundation/FoundationClass.h"

namespace ZDatabase {

class EdgeDBData;
class Vertex;

using ZFoundation::ForeignID;

class Edge : public ZFoundation::Object {
    ZF_CLASS(Edge)
public:
    Edge() = default;

    // Retains both ends; the stored key is made of their identifiers now.
    Edge* initWithVertices(Vertex* source, Vertex* target);
    // Binds the row (retained), takes its ForeignID as the stored key and the
    // vertices bound to its "source" and "target" rows as ends. Null (and
    // nothing retained) when either row is not bound to a vertex. The caller
    // sets the row's back reference.
    Edge* initWithRow(EdgeDBData* row);

    uint64_t hash() const override;
    // Same class object and equal ends.
    bool isEqual(const ZFoundation::Object* other) const override;
    // Same class and ends with the same content (Vertex::hasSameContent).
    bool hasSameContent(const Edge* other) const;

    virtual const char* entityName() const { return "edge"; }

    // The row's ForeignID when the row has one, else the stored key.
    ForeignID key() const;
    ForeignID storedKey() const;
    void setKey(const ForeignID& key);

    Vertex* source() const { return _source; }
    Vertex* target() const { return _target; }
    EdgeDBData* row() const { return _row; }

    // Public so that class objects can make edges; release, never delete.
    ~Edge() override;
    // Inside a BatchArena scope, edges are made in its slabs.
    static void* operator new(size_t size) { return ZFoundation::BatchArena::allocateObject(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }

protected:
    bool endsEqual(const Edge* other) const;
    void free() override;

private:
    // The stored key, kept as its parts: the count first fills the room
    // Object leaves after its retain count, so an edge takes 56 bytes, not
    // 64; with it, whether the edge was made in a BatchArena slab.
    uint32_t _keyCount : 31 = 0;
    uint32_t _inBatch : 1 = ZFoundation::BatchArena::takeMadeInBatch();
    EdgeDBData* _row = nullptr;
    Vertex* _source = nullptr;
    Vertex* _target = nullptr;
    int64_t _keyIds[2] = {0, 0};
};

} // namespace ZDatabase
