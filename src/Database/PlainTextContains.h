#pragma once
// The answer of the collation search behind the SQL function "contains"
// (the collator of "fr_fr", pattern characters of base weight acting as
// wildcards) for a pattern and a text of printable ASCII alone, found
// without the collator: there every character has a weight of its own, and
// only a capital differs from its lower-case letter beyond the base weight.
// So each pattern character matches itself, a lower-case letter also its
// capital.

#include <string_view>

namespace ZDatabase {

// 1 when the pattern occurs in the text, 0 when not; -1 when either holds a
// character outside printable ASCII (U+0020 to U+007E): the collation
// search decides then. An empty pattern occurs nowhere.
int plainTextContains(std::u16string_view pattern, std::u16string_view text);

} // namespace ZDatabase
