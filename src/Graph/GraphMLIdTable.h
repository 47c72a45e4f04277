#pragma once
// A GraphML node's id to the identifier of what was made for it, kept flat:
// the ids' text in one buffer and open addressing over small slots, so a
// million ids cost a few dozen bytes each and no object apiece.

#include "Foundation/FlatTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZDatabase {

class GraphMLIdTable {
public:
    // Enters the id, or gives an id entered before the new value.
    void set(std::u16string_view id, int64_t value);
    // False when the id was never entered.
    bool lookup(std::u16string_view id, int64_t& value) const;
    // The same for an id in UTF-8 (as the file has it); one thread at a time.
    void setUTF8(std::string_view id, int64_t value) { set(utf16(id), value); }
    bool lookupUTF8(std::string_view id, int64_t& value) const { return lookup(utf16(id), value); }
    size_t count() const { return _slots.count(); }

private:
    struct Slot {
        uint64_t offset = 0;
        uint32_t length = 0;
        // The id's hash with the low bit set; 0 marks an empty slot.
        uint32_t tag = 0;
        int64_t value = 0;
    };
    struct SlotTraits {
        static bool isEmpty(const Slot& slot) { return slot.tag == 0; }
        static uint64_t hashOf(const Slot& slot) { return slot.tag; }
    };
    static uint32_t tagOf(std::u16string_view id);
    // The id in UTF-16, in a buffer kept for the next one.
    std::u16string_view utf16(std::string_view id) const;
    std::u16string_view text(const Slot& slot) const
    {
        return std::u16string_view(_text).substr(slot.offset, slot.length);
    }

    std::u16string _text;
    mutable std::u16string _converted;
    ZFoundation::FlatTable<Slot, SlotTraits> _slots{1024};
};

} // namespace ZDatabase
