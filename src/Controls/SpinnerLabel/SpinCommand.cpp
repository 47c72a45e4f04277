/*
 * Computes what one rolling character shows and how far it is shifted at a given moment. apply()
 * first swaps the character in the frame, then sets the baseline offset on the same range, so the
 * shift lands on the character now shown. Replacements should be as long as the range they fill,
 * or the ranges of later commands would no longer match the frame. intermediateValues() supplies
 * the numbers passed on the way.
 */
#include "Controls/SpinnerLabel/SpinCommand.h"

#include <cmath>
#include <optional>

SpinCommand::SpinCommand(TextRange sourceRange, TextRange targetRange, bool downwardDirection,
                         std::vector<std::u16string> intermediates)
    : _sourceRange(sourceRange), _targetRange(targetRange), _downwardDirection(downwardDirection),
      _intermediates(std::move(intermediates))
{
}

namespace {

// The offset of a character that leaves by one point size up to the middle
// of its step and arrives from the other side in the second half (rolling down).
double stepOffset(double phase, double pointSize)
{
    // With a point size of 13, phase 0.25 gives -6.5, phase 0.5 jumps to 13 and phase 0.75 gives
    // 6.5; both ends are 0.
    return phase < 0.5 ? -2 * phase * pointSize : pointSize * (1 - 2 * (phase - 0.5));
}

std::u16string sourceCharacters(const std::u16string& text, Kit::TextRange range)
{
    // substr() throws when the start lies past the end, so such a range yields an empty text.
    if (range.location >= text.size())
        return {};
    return text.substr(range.location, range.length);
}

} // namespace

double SpinCommand::apply(StyledText& text, const std::u16string& targetText, double m) const
{
    double h = text.effectiveFont().pointSize();
    size_t n = _intermediates.size();
    double offset;
    if (n == 0) {
        if (m > 0.5)
            text.replaceCharacters(_targetRange.location, _targetRange.length,
                                   sourceCharacters(targetText, _sourceRange));
        offset = stepOffset(m, h);
    } else {
        double step = 1.0 / double(n + 2);
        // Rounding can leave the remainder at m = 1 near 0 or near a full step; both give an
        // offset close to 0.
        offset = stepOffset(std::fmod(m, step) / step, h);
        if (m >= 1 - 0.5 * step) {
            text.replaceCharacters(_targetRange.location, _targetRange.length,
                                   sourceCharacters(targetText, _sourceRange));
        } else if (m >= 0.5 * step) {
            // The intermediates share the time between the first and last half step evenly. With
            // three of them, step is 0.2 and they share 0.1 to 0.9; m = 0.5 gives 0.4 / 0.267,
            // index 1. The min() below guards against rounding up to n.
            size_t index = size_t(std::floor((m - 0.5 * step) / ((1 - step) / double(n))));
            text.replaceCharacters(_targetRange.location, _targetRange.length, _intermediates[std::min(index, n - 1)]);
        }
    }
    if (!_downwardDirection)
        offset = -offset;
    text.setBaselineOffset(offset, _targetRange.location, _targetRange.length);
    return offset;
}

namespace {

std::optional<long long> decimalValue(const std::u16string& text)
{
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char16_t c : text) {
        // The limit is tested before multiplying, so the value stays near 10^13 at most and cannot
        // overflow. Spaces and minus signs also make the text a non-number.
        if (c < u'0' || c > u'9' || value > 1'000'000'000'000LL)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::u16string decimalText(long long value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::vector<std::u16string> SpinCommand::intermediateValues(const std::u16string& from, const std::u16string& to)
{
    std::optional<long long> a = decimalValue(from), b = decimalValue(to);
    if (!a || !b || std::llabs(*a - *b) <= 1)
        return {};
    std::vector<std::u16string> values;
    int direction = *b > *a ? 1 : -1;
    // Both ends are left out: 7 to 3 gives 6, 5, 4.
    for (long long v = *a + direction; v != *b; v += direction)
        values.push_back(decimalText(v));
    return values;
}
