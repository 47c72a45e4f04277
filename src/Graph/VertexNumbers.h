#pragma once
// Vertex address to number, for snapshots that number a graph's vertices:
// open addressing over a flat array of (vertex, number) pairs sized up front
// for the vertices given, so that a probe reads one slot and nothing else.

#include "Foundation/Callbacks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace ZDatabase {

class Vertex;

class VertexNumbers {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Numbers below `count` name entries of `vertices`, which stays alive
    // and in place while numbers are inserted.
    VertexNumbers(Vertex** vertices, size_t count, std::pmr::memory_resource* memory)
        : _vertices(vertices), _mask(std::bit_ceil(std::max<size_t>(count * 3 / 2, 16)) - 1),
          _slots(_mask + 1, Slot{nullptr, kNone}, memory)
    {
    }
    // Numbers vertices[number]; false when that vertex is numbered already.
    bool insert(uint32_t number)
    {
        const Vertex* v = _vertices[number];
        for (size_t i = slotOf(v);; i = (i + 1) & _mask) {
            if (_slots[i].number == kNone) {
                _slots[i] = Slot{v, number};
                return true;
            }
            if (_slots[i].vertex == v)
                return false;
        }
    }
    // Numbers the first `count` vertices in order, each once: a vertex met
    // again is dropped and the ones after it move up. Answers how many are
    // left, at the front.
    size_t insertDistinct(size_t count)
    {
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            _vertices[kept] = _vertices[i];
            if (insert(static_cast<uint32_t>(kept)))
                ++kept;
        }
        return kept;
    }
    // The vertex's number, or kNone.
    uint32_t find(const Vertex* v) const
    {
        for (size_t i = slotOf(v);; i = (i + 1) & _mask) {
            const Slot& slot = _slots[i];
            if (slot.number == kNone || slot.vertex == v)
                return slot.number;
        }
    }

private:
    struct Slot {
        const Vertex* vertex;
        uint32_t number;
    };
    size_t slotOf(const Vertex* v) const { return ZFoundation::hashAddress(v) & _mask; }

    Vertex** _vertices;
    size_t _mask;
    std::pmr::vector<Slot> _slots;
};

} // namespace ZDatabase
