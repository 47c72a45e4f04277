#pragma once
// One appearance value per visual state, with the lookup that falls back
// along the states' chain.

#include "Controls/Button/ZXButtonTypes.h"

#include <array>
#include <optional>

template <class T>
class ZXButtonStateMap {
public:
    // The entry of exactly that state, or null.
    const T* entry(ZXButtonState state) const
    {
        const std::optional<T>& slot = _entries[size_t(state)];
        return slot ? &*slot : nullptr;
    }
    // The entry of the state, else of the first state along its fallback chain that has one.
    const T* resolve(ZXButtonState state) const
    {
        for (std::optional<ZXButtonState> s = state; s; s = fallbackState(*s))
            if (const T* value = entry(*s))
                return value;
        return nullptr;
    }
    // None removes the entry.
    void set(ZXButtonState state, std::optional<T> value) { _entries[size_t(state)] = std::move(value); }
    bool isEmpty() const
    {
        for (const auto& slot : _entries)
            if (slot)
                return false;
        return true;
    }

private:
    std::array<std::optional<T>, ZXButtonStateCount> _entries;
};
