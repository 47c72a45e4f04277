#pragma once
// Regular expressions over ICU with ^ and $ matching at line boundaries.
// Every run has a time limit (the texts come from outside): a run that
// exceeds it ends as if nothing more matched.

#include <cstddef>
#include <cstdint>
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

    // The limit of one run in ICU's match steps (each on the order of a
    // millisecond): far beyond what a sound pattern needs for a line.
    static constexpr int32_t kDefaultTimeLimit = 2000;

    // A pattern that does not compile gives a Regex that matches nothing.
    explicit Regex(std::u16string_view pattern, int32_t timeLimit = kDefaultTimeLimit);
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
    // A matcher over the text with the time limit set, or null.
    URegularExpression* matcherFor(std::u16string_view text) const;

    URegularExpression* _regex = nullptr;
    int32_t _timeLimit;
};

} // namespace Platform
