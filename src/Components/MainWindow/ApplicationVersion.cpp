#include "Components/MainWindow/ApplicationVersion.h"

#include <limits>

namespace {

// The piece's value, or 0 when it is not exactly a signed decimal integer
// that fits in 64 bits.
int64_t versionComponent(std::string_view piece)
{
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty())
        return 0;
    // Accumulate toward the sign so that the most negative value fits too.
    int64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            return 0;
        int digit = c - '0';
        if (negative) {
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
                return 0;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
                return 0;
            value = value * 10 + digit;
        }
    }
    return value;
}

} // namespace

ApplicationVersion::ApplicationVersion(std::string_view text)
{
    int64_t* fields[] = {&major, &minor, &fix};
    size_t start = 0;
    for (int64_t* field : fields) {
        size_t dot = text.find('.', start);
        *field = versionComponent(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
}
