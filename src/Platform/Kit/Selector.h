#pragma once
// The name of an action message, interned so that comparing two selectors
// compares two pointers.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Kit {

class Selector {
public:
    Selector() = default;
    explicit Selector(std::string_view name);

    bool isNull() const { return _name == nullptr; }
    explicit operator bool() const { return _name != nullptr; }
    const std::string& name() const;
    bool operator==(const Selector& other) const { return _name == other._name; }

private:
    friend struct std::hash<Kit::Selector>;
    const std::string* _name = nullptr;
};

} // namespace Kit

template <>
struct std::hash<Kit::Selector> {
    size_t operator()(const Kit::Selector& s) const noexcept { return std::hash<const void*>()(s._name); }
};
