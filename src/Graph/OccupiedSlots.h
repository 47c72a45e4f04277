#pragma once
// A set of slot numbers below a count fixed up front (any 32-bit count)
// that finds its highest member: one bit per slot, then one bit per
// non-zero word of the level below, up to a level of one word. Inserting,
// removing and finding the highest member touch one word per level at
// most; taking the highest usually finds the next one in the word at hand.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace ZDatabase {

class OccupiedSlots {
public:
    OccupiedSlots(uint64_t slotCount, std::pmr::memory_resource* memory) : _words(memory)
    {
        uint64_t sizes[kMaxLevels];
        uint64_t words = 0;
        uint64_t count = slotCount;
        do {
            count = (count + 63) / 64;
            sizes[_levelCount++] = std::max<uint64_t>(count, 1);
            words += sizes[_levelCount - 1];
        } while (count > 1);
        _words.assign(words, 0);
        uint64_t* next = _words.data();
        for (unsigned k = 0; k < _levelCount; ++k) {
            _level[k] = next;
            next += sizes[k];
        }
        _topWord = _level[_levelCount - 1];
    }
    OccupiedSlots(const OccupiedSlots&) = delete;
    OccupiedSlots& operator=(const OccupiedSlots&) = delete;

    bool isEmpty() const { return *_topWord == 0; }
    bool contains(uint64_t slot) const { return (_level[0][slot / 64] >> (slot % 64)) & 1; }
    void insert(uint64_t slot)
    {
        for (unsigned k = 0; k < _levelCount; ++k) {
            uint64_t word = slot / 64;
            uint64_t bits = _level[k][word];
            _level[k][word] = bits | (uint64_t(1) << (slot % 64));
            if (bits)
                return;
            slot = word;
        }
    }
    // Removes `slot` when `really`. Without branches, as the slots a walk
    // touches follow no pattern a predictor could learn.
    void remove(uint64_t slot, bool really = true)
    {
        uint64_t clear = really;
        for (unsigned k = 0; k < _levelCount; ++k) {
            uint64_t word = slot / 64;
            uint64_t bits = _level[k][word] & ~(clear << (slot % 64));
            _level[k][word] = bits;
            clear = bits == 0;
            slot = word;
        }
    }
    // The highest member; there must be one.
    uint64_t highest() const
    {
        uint64_t slot = 0;
        for (unsigned k = _levelCount; k-- > 0;)
            slot = slot * 64 + 63 - std::countl_zero(_level[k][slot]);
        return slot;
    }
    // Removes `slot`, the highest member, and answers the highest one left
    // (0 when none).
    uint64_t removeHighest(uint64_t slot)
    {
        uint64_t word = slot / 64;
        uint64_t bits = _level[0][word] & ~(uint64_t(1) << (slot % 64));
        _level[0][word] = bits;
        if (bits)
            return word * 64 + 63 - std::countl_zero(bits);
        for (unsigned k = 1; k < _levelCount; ++k) {
            slot = word;
            word = slot / 64;
            bits = _level[k][word] & ~(uint64_t(1) << (slot % 64));
            _level[k][word] = bits;
            if (bits) {
                uint64_t below = word * 64 + 63 - std::countl_zero(bits);
                while (k-- > 0)
                    below = below * 64 + 63 - std::countl_zero(_level[k][below]);
                return below;
            }
        }
        return 0;
    }

private:
    // 64^6 slots cover every 32-bit count.
    static constexpr unsigned kMaxLevels = 6;

    std::pmr::vector<uint64_t> _words;
    uint64_t* _level[kMaxLevels] = {};
    const uint64_t* _topWord = nullptr;
    unsigned _levelCount = 0;
};

} // namespace ZDatabase
