#pragma once
// Reads the contacts of vCard 3.0 and 4.0 text. The text is untrusted: a
// card that breaks the format, lacks a UID or a name, or has an oversized
// or non-UTF-8 name or UID is skipped with a message; properties other than
// UID, FN and N are ignored, whatever their size.

#include "Model/Bridging/ContactsProvider.h"

#include <string>
#include <string_view>
#include <vector>

struct VCardParseResult {
    std::vector<Contact> contacts;
    // One line per skipped card (naming the line it began on), one for
    // any lines outside cards.
    std::vector<std::string> problems;
};

class VCardParser {
public:
    // The longest UID, FN or N value taken, in bytes after unfolding.
    static constexpr size_t MaximumValueBytes = 4096;
    // Cards read from one text; the rest are skipped with one message.
    static constexpr size_t MaximumCards = 10000;

    static VCardParseResult parse(std::string_view text);
};
