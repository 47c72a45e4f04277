/*
 * Keeps a numbered log of touched vertices under one mutex: the generation is the base plus the
 * number of entries kept, so a reader's generation minus the base is the index to copy from.
 */
#include "Graph/GraphChangeRecord.h"

namespace ZDatabase {

uint64_t GraphChangeRecord::generation() const
{
    std::lock_guard lock(_lock);
    return _base + _entries.size();
}

void GraphChangeRecord::append(Entry entry)
{
    std::lock_guard lock(_lock);
    if (_entries.size() == kCapacity) {
        // With base 1 and 4096 entries the generation is 4097; the base becomes 4098, just past
        // it, so readers at 4097 or earlier are refused.
        _base += _entries.size() + 1;
        _entries.clear();
    }
    _entries.push_back(entry);
}

void GraphChangeRecord::recordEdge(const Vertex* source, const Vertex* target)
{
    append({source, Role::EdgeSource});
    append({target, Role::EdgeTarget});
}

void GraphChangeRecord::recordVertex(const Vertex* vertex) { append({vertex, Role::Member}); }

void GraphChangeRecord::forget()
{
    std::lock_guard lock(_lock);
    _base += _entries.size() + 1;
    _entries.clear();
}

bool GraphChangeRecord::entriesSince(uint64_t generation, std::vector<Entry>& out) const
{
    std::lock_guard lock(_lock);
    // The current generation itself is accepted and appends nothing.
    if (generation < _base || generation > _base + _entries.size())
        return false;
    out.insert(out.end(), _entries.begin() + static_cast<std::ptrdiff_t>(generation - _base), _entries.end());
    return true;
}

} // namespace ZDatabase
