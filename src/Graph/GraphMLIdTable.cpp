#include "Graph/GraphMLIdTable.h"

#include <algorithm>
#include <functional>

namespace ZDatabase {

uint32_t GraphMLIdTable::tagOf(std::u16string_view id)
{
    uint64_t hash = std::hash<std::u16string_view>()(id);
    return static_cast<uint32_t>(hash ^ (hash >> 32)) | 1u;
}

size_t GraphMLIdTable::find(std::u16string_view id, uint32_t tag) const
{
    size_t mask = _slots.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = _slots[i];
        if (slot.tag == 0)
            return i;
        if (slot.tag == tag && std::u16string_view(_text).substr(slot.offset, slot.length) == id)
            return i;
    }
}

void GraphMLIdTable::grow()
{
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 1024 : old.size() * 2, Slot());
    size_t mask = _slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0)
            continue;
        size_t i = slot.tag & mask;
        while (_slots[i].tag != 0)
            i = (i + 1) & mask;
        _slots[i] = slot;
    }
}

void GraphMLIdTable::set(std::u16string_view id, int64_t value)
{
    // At most three quarters full, so that probes stay short.
    if ((_count + 1) * 4 > _slots.size() * 3)
        grow();
    uint32_t tag = tagOf(id);
    Slot& slot = _slots[find(id, tag)];
    if (slot.tag == 0) {
        // An id of 4 Gi characters or more is kept cut short; it then matches nothing.
        slot.offset = _text.size();
        slot.length = static_cast<uint32_t>(std::min<size_t>(id.size(), UINT32_MAX));
        slot.tag = tag;
        _text.append(id.substr(0, slot.length));
        ++_count;
    }
    slot.value = value;
}

bool GraphMLIdTable::lookup(std::u16string_view id, int64_t& value) const
{
    if (_slots.empty())
        return false;
    const Slot& slot = _slots[find(id, tagOf(id))];
    if (slot.tag == 0)
        return false;
    value = slot.value;
    return true;
}

} // namespace ZDatabase
