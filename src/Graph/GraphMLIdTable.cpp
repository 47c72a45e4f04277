#include "Graph/GraphMLIdTable.h"

#include "Platform/Core/UnicodeText.h"

#include <algorithm>
#include <functional>

namespace ZDatabase {

uint32_t GraphMLIdTable::tagOf(std::u16string_view id)
{
    uint64_t hash = std::hash<std::u16string_view>()(id);
    return static_cast<uint32_t>(hash ^ (hash >> 32)) | 1u;
}

std::u16string_view GraphMLIdTable::utf16(std::string_view id) const
{
    _converted.clear();
    for (char c : id) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            _converted = Platform::utf8ToUTF16(id);
            break;
        }
        _converted.push_back(static_cast<char16_t>(c));
    }
    return _converted;
}

void GraphMLIdTable::set(std::u16string_view id, int64_t value)
{
    uint32_t tag = tagOf(id);
    bool inserted = false;
    Slot& slot = _slots.insert(
        tag, [&](const Slot& slot) { return slot.tag == tag && text(slot) == id; }, inserted);
    if (inserted) {
        // An id of 4 Gi characters or more is kept cut short; it then matches nothing.
        slot.offset = _text.size();
        slot.length = static_cast<uint32_t>(std::min<size_t>(id.size(), UINT32_MAX));
        slot.tag = tag;
        _text.append(id.substr(0, slot.length));
    }
    slot.value = value;
}

bool GraphMLIdTable::lookup(std::u16string_view id, int64_t& value) const
{
    uint32_t tag = tagOf(id);
    const Slot* slot = _slots.find(tag, [&](const Slot& slot) { return slot.tag == tag && text(slot) == id; });
    if (!slot)
        return false;
    value = slot->value;
    return true;
}

} // namespace ZDatabase
