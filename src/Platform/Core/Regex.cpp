/*
 * Wraps an ICU regular expression that is compiled once in the constructor and not matched with
 * directly. Each search takes a clone from matcherFor, which carries the text and the time limit,
 * and closes it before returning. A failed compile leaves the pattern null, and the searches then
 * report no match.
 */
#include "Platform/Core/Regex.h"

#include <unicode/uregex.h>

#include <climits>

namespace Platform {

namespace {

// ICU refuses a null text pointer, which an empty view may carry.
const UChar* uc(std::u16string_view s) { return s.empty() ? u"" : reinterpret_cast<const UChar*>(s.data()); }

} // namespace

Regex::Regex(std::u16string_view pattern, int32_t timeLimit) : _timeLimit(timeLimit)
{
    // ICU takes lengths as int32_t, so a longer pattern is left uncompiled rather than cut.
    if (pattern.size() > INT32_MAX)
        return;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    _regex = uregex_open(uc(pattern), static_cast<int32_t>(pattern.size()), UREGEX_MULTILINE, &parseError, &status);
    if (U_FAILURE(status)) {
        uregex_close(_regex);
        _regex = nullptr;
    }
}

// uregex_close ignores null, so an invalid Regex needs no test here.
Regex::~Regex() { uregex_close(_regex); }

size_t Regex::groupCount() const
{
    if (!_regex)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uregex_groupCount(_regex, &status);
    return U_SUCCESS(status) ? static_cast<size_t>(n) : 0;
}

// The compiled pattern is cloned per call: an ICU matcher holds the text
// and its position, so one shared matcher could not serve two threads.
URegularExpression* Regex::matcherFor(std::u16string_view text) const
{
    if (!_regex || text.size() > INT32_MAX)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* matcher = uregex_clone(_regex, &status);
    // ICU refers to the text without copying it, so the matcher must not outlive the caller's
    // view. Calls made after a failure do nothing, so one status check below covers all three.
    uregex_setText(matcher, uc(text), static_cast<int32_t>(text.size()), &status);
    uregex_setTimeLimit(matcher, _timeLimit, &status);
    if (U_FAILURE(status)) {
        uregex_close(matcher);
        return nullptr;
    }
    return matcher;
}

Regex::Range Regex::firstMatch(std::u16string_view text) const
{
    URegularExpression* matcher = matcherFor(text);
    if (!matcher)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    Range range;
    // Running out of time sets a failure status, which leaves the range at {kNotFound, 0}.
    if (uregex_findNext(matcher, &status) && U_SUCCESS(status)) {
        int32_t start = uregex_start(matcher, 0, &status);
        int32_t end = uregex_end(matcher, 0, &status);
        if (U_SUCCESS(status))
            range = Range{static_cast<size_t>(start), static_cast<size_t>(end - start)};
    }
    uregex_close(matcher);
    return range;
}

std::vector<Regex::Range> Regex::matchRanges(std::u16string_view text) const
{
    std::vector<Range> ranges;
    URegularExpression* matcher = matcherFor(text);
    if (!matcher)
        return ranges;
    UErrorCode status = U_ZERO_ERROR;
    int32_t groups = uregex_groupCount(matcher, &status);
    // A time-out ends the loop but keeps the ranges already collected.
    while (U_SUCCESS(status) && uregex_findNext(matcher, &status) && U_SUCCESS(status)) {
        // The result is flat: with 2 groups each match adds 3 ranges, so group g of match m is at
        // m * 3 + g.
        for (int32_t g = 0; g <= groups; ++g) {
            int32_t start = uregex_start(matcher, g, &status);
            int32_t end = uregex_end(matcher, g, &status);
            if (U_FAILURE(status))
                break;
            // ICU gives start -1 for a group that took no part; it still gets an entry, to keep
            // the positions aligned.
            ranges.push_back(start < 0 ? Range{} : Range{static_cast<size_t>(start), static_cast<size_t>(end - start)});
        }
    }
    uregex_close(matcher);
    return ranges;
}

} // namespace Platform
