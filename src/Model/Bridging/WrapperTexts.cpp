/*
 * Converts between model strings and UTF-16 text, and prepares titles for display with a localised
 * placeholder for empty ones.
 */
#include "Model/Bridging/WrapperTexts.h"

#include "Foundation/LocalizedString.h"
#include "Foundation/String.h"
#include "Foundation/StringExtensions.h"

namespace WrapperTexts {

std::u16string text(const ZFoundation::String* string) { return string ? string->text() : std::u16string(); }

// The caller owns the new reference and has to release or adopt it.
ZFoundation::String* newString(const std::u16string& text) { return new ZFoundation::String(text); }

std::u16string localized(const char* key)
{
    auto string = ZFoundation::adopt(ZFoundation::localizedStringForCString(key));
    return text(string.get());
}

std::u16string forUI(const std::u16string& title, const char* placeholderKey, bool blankCounts)
{
    if (title.empty())
        return localized(placeholderKey);
    std::u16string line = ZFoundation::zx_singleLineString(title);
    // Without blankCounts, a title whose single-line form is empty comes back as empty text.
    if (blankCounts && line.empty())
        return localized(placeholderKey);
    return line;
}

} // namespace WrapperTexts
