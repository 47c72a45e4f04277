#pragma once
// A position in a sectioned list: the section, then the item in it.

#include <compare>
#include <cstddef>
#include <functional>

namespace Kit {

struct IndexPath {
    int section = 0;
    int item = 0;
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace Kit

template <>
struct std::hash<Kit::IndexPath> {
    size_t operator()(const Kit::IndexPath& p) const noexcept
    {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^ static_cast<unsigned>(p.item));
    }
};
