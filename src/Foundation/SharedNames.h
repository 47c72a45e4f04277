#pragma once
// One String per text for the names that both code and model descriptions
// spell: the keys code reads row values by, and the column and relationship
// names a model reads from its description. Taking both from here makes
// them the same object, so that looking a key up among a model's names
// meets it at its address. The Strings live for the process; nothing
// changes them.

#include "Foundation/String.h"

#include <string_view>

namespace ZFoundation {

// The shared String of the text (borrowed, never null).
String* sharedName(std::u16string_view text);
String* sharedName(const char* utf8);

} // namespace ZFoundation
