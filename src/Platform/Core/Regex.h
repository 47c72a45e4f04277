#pragma once
// Regular expressions over ICU with ^ and $ matching at line boundaries.

#include <cstddef>
#include <string_view>
#include <vector>

struct URegularExpression;

namespace Platform {

class Regex {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);
    struct Range {
        size_t location = kNotFound; // UTF-16 units; kNotFound for a group that took no part
        size_t length = 0;
        bool operator==(const Range&) const = default;
    };

    // A pattern that does not compile gives a Regex that matches nothing.
    explicit Regex(std::u16string_view pattern);
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex();

    bool isValid() const { return _regex != nullptr; }
    size_t groupCount() const;
    // The range of the first match, or {kNotFound, 0}.
    Range firstMatch(std::u16string_view text) const;
    // For every match in order, the ranges of group 0 up to the last group.
    std::vector<Range> matchRanges(std::u16string_view text) const;

private:
    URegularExpression* _regex = nullptr;
};

} // namespace Platform
