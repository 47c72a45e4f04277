#pragma once
// A GraphML node's id to the identifier of what was made for it, kept flat:
// the ids' text in one buffer and open addressing over small slots, so a
// million ids cost a few dozen bytes each and no object apiece.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZDatabase {

class GraphMLIdTable {
public:
    // Enters the id, or gives an id entered before the new value.
    void set(std::u16string_view id, int64_t value);
    // False when the id was never entered.
    bool lookup(std::u16string_view id, int64_t& value) const;
    size_t count() const { return _count; }

private:
    struct Slot {
        uint64_t offset = 0;
        uint32_t length = 0;
        // The id's hash with the low bit set; 0 marks an empty slot.
        uint32_t tag = 0;
        int64_t value = 0;
    };
    static uint32_t tagOf(std::u16string_view id);
    // The slot holding the id, or the empty slot where it would go.
    size_t find(std::u16string_view id, uint32_t tag) const;
    void grow();

    std::u16string _text;
    std::vector<Slot> _slots;
    size_t _count = 0;
};

} // namespace ZDatabase
