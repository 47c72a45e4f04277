#pragma once
// A three-part version number ("2.1.3") read from dotted text, ordered by
// major, then minor, then fix. Reading never fails: a piece that is not a
// plain decimal integer of 64 bits (optional sign, ASCII digits only) counts
// as 0, pieces after the third are ignored.

#include <compare>
#include <cstdint>
#include <string_view>

struct ApplicationVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t fix = 0;

    ApplicationVersion() = default;
    ApplicationVersion(int64_t major, int64_t minor, int64_t fix) : major(major), minor(minor), fix(fix) {}
    explicit ApplicationVersion(std::string_view text);

    friend bool operator==(const ApplicationVersion&, const ApplicationVersion&) = default;
    friend std::strong_ordering operator<=>(const ApplicationVersion&, const ApplicationVersion&) = default;
};
