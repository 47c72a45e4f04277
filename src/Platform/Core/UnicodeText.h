#pragma once
// Operations on UTF-16 text over ICU, with the results the model expects of
// the platform's string services: literal code-unit comparison, lower-casing
// in the root ("system") locale, diacritic stripping and word tokens.

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

std::u16string utf8ToUTF16(std::string_view utf8);
std::string utf16ToUTF8(std::u16string_view utf16);
// False when the bytes hold a malformed or overlong sequence.
bool isValidUTF8(std::string_view utf8);

// Negative, 0 or positive by UTF-16 code units.
int compareLiteral(std::u16string_view a, std::u16string_view b);

std::u16string lowercase(std::u16string_view text);
// Lower-cased, then combining marks removed ("Écoute" -> "ecoute").
std::u16string foldedLowercase(std::u16string_view text);

// Word-boundary pieces of the text, in order, including punctuation pieces.
std::vector<std::u16string> wordBoundaryTokens(std::u16string_view text);
// The longest start of the text of at most `maxUnits` UTF-16 units that
// ends between two user-perceived characters: never inside a surrogate
// pair or a combining sequence.
std::u16string_view prefixAtCharacterBoundary(std::u16string_view text, size_t maxUnits);
// True when the text holds a letter or a digit.
bool containsLetterOrDigit(std::u16string_view text);

// Leading-whitespace-tolerant numeric reading; 0 when there is no number.
int32_t parseInt(std::u16string_view text);
double parseDouble(std::u16string_view text);

} // namespace Platform
