#pragma once
// Localised texts of the bundle: <resources>/<language>.lproj/<table>.strings,
// the language taken from the environment. A key no table has answers itself.

#include "Foundation/String.h"

#include <cstdint>

namespace ZFoundation {

// A new String; a null table means the default table "Localizable".
String* localizedString(const String* key, const String* table = nullptr);
String* localizedStringForCString(const char* key);
// The plural form of `key` for `count` (Platform/Core/PluralText.h) with
// every "%d" replaced by the count. New String.
String* localizedPluralString(const char* key, int64_t count);

} // namespace ZFoundation
