/*
 * Runs ICU's string search over the text and collects the matches as pairs; an empty term, an
 * empty text or a failed open gives an empty list.
 */
#include "Components/Search/SearchTermRanges.h"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

std::vector<std::pair<size_t, size_t>> searchTermRanges(const std::u16string& term, const std::u16string& text)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    if (term.empty() || text.empty())
        return ranges;
    UErrorCode status = U_ZERO_ERROR;
    UStringSearch* search = usearch_open(reinterpret_cast<const UChar*>(term.data()), int32_t(term.size()),
                                         reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), "",
                                         nullptr, &status);
    if (U_FAILURE(status))
        return ranges;
    // Primary strength: base letters only.
    ucol_setStrength(usearch_getCollator(search), UCOL_PRIMARY);
    // The search has to be reset after its collator changes, or it could go on with the old
    // strength.
    usearch_reset(search);
    for (int32_t at = usearch_first(search, &status); U_SUCCESS(status) && at != USEARCH_DONE;
         at = usearch_next(search, &status)) {
        // Measured per match, since "e" can also match "e" plus a combining accent, 2 units.
        int32_t length = usearch_getMatchedLength(search);
        if (length <= 0)
            break;
        ranges.emplace_back(size_t(at), size_t(length));
    }
    usearch_close(search);
    return ranges;
}
