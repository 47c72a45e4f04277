#pragma once
// The vertices a graph's changes touched, in order, for readers that bring
// what they derived from the graph up to date instead of deriving it anew:
// an edge added or removed records its source and its target, a vertex
// added or removed itself. Each entry advances the generation by one. The
// record keeps a bounded number of entries; more changes than that, or a
// forget (rows loaded or dropped, vertices given new identifiers), leave it
// unable to answer for the generations before. Vertices are kept by address
// and never read: one may be gone when its entry is read.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ZDatabase {

class Vertex;

class GraphChangeRecord {
public:
    enum class Role : uint8_t { EdgeSource, EdgeTarget, Member };
    struct Entry {
        const Vertex* vertex;
        Role role;
    };
    static constexpr size_t kCapacity = 4096;

    uint64_t generation() const;
    void recordEdge(const Vertex* source, const Vertex* target);
    void recordVertex(const Vertex* vertex);
    // Earlier generations can no longer be answered for.
    void forget();
    // Appends the entries recorded since `generation`; false (and nothing
    // appended) when they are not all kept.
    bool entriesSince(uint64_t generation, std::vector<Entry>& out) const;

private:
    void append(Entry entry);

    mutable std::mutex _lock;
    // The generation before _entries[0].
    uint64_t _base = 1;
    std::vector<Entry> _entries;
};

} // namespace ZDatabase
