#pragma once
// The consent dialog's first paragraph: the text in brackets becomes the
// privacy-policy link, found with the greedy pattern "\[(.*)\]" (so it runs
// from the first "[" to the last "]" of a line); of several lines with
// brackets, only the last such line's segment is taken. Without brackets
// the text stays as it is and has no link.

#include "Platform/Core/Regex.h"

#include <string>
#include <string_view>

struct ConsentText {
    std::u16string text;
    // The link's characters in `text` (UTF-16 units); location kNotFound when none.
    Platform::Regex::Range link;
};

ConsentText makeConsentText(std::u16string_view localized);
