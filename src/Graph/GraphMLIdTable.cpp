/*
 * Finds an id's slot by a 32-bit tag and then compares the id's text in the shared buffer, so ids
 * with equal tags stay apart.
 */
#include "Graph/GraphMLIdTable.h"

#include <algorithm>
#include <functional>

namespace ZDatabase {

uint32_t GraphMLIdTable::tagOf(std::string_view id)
{
    uint64_t hash = std::hash<std::string_view>()(id);
    // Folds the upper half in; the set low bit keeps a tag from being 0, so folded hashes 6 and 7
    // both give 7.
    return static_cast<uint32_t>(hash ^ (hash >> 32)) | 1u;
}

void GraphMLIdTable::set(std::string_view id, int64_t value)
{
    uint32_t tag = tagOf(id);
    bool inserted = false;
    Slot& slot = _slots.insert(
        tag, [&](const Slot& slot) { return slot.tag == tag && text(slot) == id; }, inserted);
    if (inserted) {
        // An id of 4 GiB or more is kept cut short; it then matches nothing.
        slot.offset = _text.size();
        slot.length = static_cast<uint32_t>(std::min<size_t>(id.size(), UINT32_MAX));
        slot.tag = tag;
        _text.append(id.substr(0, slot.length));
    }
    // Runs for a repeated id too, which keeps its text and takes the new value.
    slot.value = value;
}

bool GraphMLIdTable::lookup(std::string_view id, int64_t& value) const
{
    uint32_t tag = tagOf(id);
    const Slot* slot = _slots.find(tag, [&](const Slot& slot) { return slot.tag == tag && text(slot) == id; });
    if (!slot)
        return false;
    value = slot->value;
    return true;
}

} // namespace ZDatabase
