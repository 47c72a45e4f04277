#pragma once
// A vertex of a graph: a signed 64-bit identifier and typed properties, kept
// in its database row or, for an in-memory vertex, in its own dictionary.
//
// Identity. The identifier is the row's rowid when the vertex has a row with
// a non-zero rowid, else the stored identifier. A commit moves a new row from
// its temporary negative rowid to its final one, while the vertex sits in
// Sets and tables all over the model; its hash must not move with it. So:
//  - an in-memory vertex hashes to its identifier;
//  - a stored vertex hashes to the identifier its row had when the vertex
//    was bound to it (its hash identifier), for its whole life.
// Loaded rows and new rows before their first commit thus hash like their
// in-memory copies; every vertex lands in its own bucket (no shared hash 0),
// and a commit leaves every table that holds the vertex intact.
// Equality agrees with that hash: two vertices are equal when they are the
// same object, or when their identifiers, their hash identifiers and their
// values (allValues) are equal. For in-memory vertices that is "same
// identifier and equal values"; a stored vertex renumbered by a commit equals
// only vertices bound under the same original id. Structural comparison that
// ignores binding history is hasSameContent (used by Graph::isEqualToGraph).

#include "Foundation/BatchArena.h"
#include "Foundation/Dictionary.h"
#include "Foundation/FoundationClass.h"
#include "Foundation/IUniversalDataStorage.h"
#include "Foundation/Set.h"

#include <atomic>

namespace ZDatabase {

class IGraph;
class VertexDBData;

class Vertex : public ZFoundation::Object, public ZFoundation::IUniversalDataStorage {
    ZF_CLASS(Vertex)
public:
    Vertex() = default;

    // Binds the row (retained); the stored identifier becomes its rowid. The
    // caller sets the row's back reference.
    Vertex* initWithRow(VertexDBData* row);
    // The graph gives the identifier (setIdentifier).
    Vertex* initInMemory() { return this; }

    uint64_t hash() const override;
    bool isEqual(const ZFoundation::Object* other) const override;
    // Same identifier and equal values, whatever the binding history.
    bool hasSameContent(const Vertex* other) const;

    // A new instance of this vertex's class, in memory, with this vertex's
    // identifier; with values, a copy of every value. The caller owns it.
    virtual Vertex* copy(bool withValues) const;
    // A new Dictionary of the values (the row's non-null columns, or the
    // property dictionary's entries).
    virtual ZFoundation::Dictionary* allValues() const;
    virtual int64_t identifier() const;
    // Keys under which the graph indexes the vertex (borrowed), or null.
    virtual const ZFoundation::Set* indexKeys() const { return nullptr; }
    virtual ZFoundation::Object* indexValueForKey(ZFoundation::Object* key) const { return nullptr; }
    // The entity whose rows back vertices of this class.
    virtual const char* entityName() const { return "vertex"; }

    // Typed storage: the row's when there is one, else the property dictionary.
    bool hasValue(ZFoundation::Object* key) const override;
    ZFoundation::Object* objectForKey(ZFoundation::Object* key) const override;
    ZFoundation::ObjPtr<ZFoundation::Object> retainedObjectForKey(ZFoundation::Object* key) const override;
    void setObject(ZFoundation::Object* key, ZFoundation::Object* value) override;
    ZFoundation::String* stringForKey(ZFoundation::Object* key) const override;
    bool boolForKey(ZFoundation::Object* key) const override;
    void setBool(ZFoundation::Object* key, bool value) override;
    int32_t intForKey(ZFoundation::Object* key) const override;
    void setInt(ZFoundation::Object* key, int32_t value) override;
    int64_t longLongForKey(ZFoundation::Object* key) const override;
    void setLongLong(ZFoundation::Object* key, int64_t value) override;
    std::pair<bool, double> doubleForKey(ZFoundation::Object* key) const override;
    void setDouble(ZFoundation::Object* key, double value) override;

    IGraph* graph() const { return _graph; }
    void setGraph(IGraph* graph) { _graph = graph; }
    VertexDBData* row() const { return _row; }
    int64_t storedIdentifier() const { return _identifier.load(std::memory_order_relaxed); }
    // Sets the stored identifier: the graph numbers in-memory vertices before
    // they join any table, and re-keys stored vertices at commit.
    void setIdentifier(int64_t identifier) { _identifier.store(identifier, std::memory_order_relaxed); }
    // The identifier the hash is made of (see above).
    int64_t hashIdentifier() const { return _row ? _rowHashIdentifier : storedIdentifier(); }

    // Public so that class objects can make vertices; release, never delete.
    ~Vertex() override;
    // Inside a BatchArena scope, vertices are made in its slabs.
    static void* operator new(size_t size) { return ZFoundation::BatchArena::allocateObject(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }

protected:
    void free() override;

private:
    // The property dictionary of a vertex without a row, made on first use.
    ZFoundation::Dictionary* propertyDictionary();

    IGraph* _graph = nullptr;
    VertexDBData* _row = nullptr;
    // Atomic: a commit renumbers vertices other threads may be reading.
    std::atomic<int64_t> _identifier{0};
    // Without a row the properties are kept here (made on first use); with
    // one, every value is the row's, and this holds the fixed hash identifier.
    union {
        ZFoundation::Dictionary* _properties = nullptr;
        int64_t _rowHashIdentifier;
    };
    // Made in a BatchArena slab, which takes its memory back.
    bool _inBatch = ZFoundation::BatchArena::takeMadeInBatch();
};

} // namespace ZDatabase
