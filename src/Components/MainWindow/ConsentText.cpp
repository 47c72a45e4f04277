/*
 * Turns the bracketed words into a link: "See [our policy] now" matches 12 units at 4, becomes
 * "See our policy now" and gets the link {4, 10}.
 */
#include "Components/MainWindow/ConsentText.h"

ConsentText makeConsentText(std::u16string_view localized)
{
    static const Platform::Regex pattern(u"\\[(.*)\\]");
    ConsentText made{std::u16string(localized), {}};
    std::vector<Platform::Regex::Range> ranges = pattern.matchRanges(localized);
    // Ranges come as (whole match, link text) per match; the last match wins.
    if (ranges.size() < 2)
        return made;
    Platform::Regex::Range whole = ranges[ranges.size() - 2];
    Platform::Regex::Range inner = ranges.back();
    std::u16string linkText(localized.substr(inner.location, inner.length));
    made.text.replace(whole.location, whole.length, linkText);
    // The link starts where "[" stood, since that bracket is gone.
    made.link = {whole.location, linkText.size()};
    return made;
}
