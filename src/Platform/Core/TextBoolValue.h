#pragma once
// The platform's Boolean reading of a text: leading white space, then an
// optional sign and any zeros, are skipped; the text is true when the next
// character is Y, y, T, t or a digit 1 to 9, whatever follows.

#include <string_view>

namespace Platform {

bool textBoolValue(std::u16string_view text);

} // namespace Platform
