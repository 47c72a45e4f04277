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
    // Ids are UTF-8, as the file has them. Enters the id, or gives an id
    // entered before the new value.
    void set(std::string_view id, int64_t value);
    // False when the id was never entered.
    bool lookup(std::string_view id, int64_t& value) const;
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
    static uint32_t tagOf(std::string_view id);
    std::string_view text(const Slot& slot) const { return std::string_view(_text).substr(slot.offset, slot.length); }

    std::string _text;
    ZFoundation::FlatTable<Slot, SlotTraits> _slots{1024};
};

} // namespace ZDatabase
