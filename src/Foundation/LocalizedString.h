#pragma once
// Localised texts of the bundle: <resources>/<language>.lproj/<table>.strings,
// the language taken from the environment. A key no table has answers itself.

#include "Foundation/String.h"

namespace ZFoundation {

// A new String; a null table means the default table "Localizable".
String* localizedString(const String* key, const String* table = nullptr);
String* localizedStringForCString(const char* key);

} // namespace ZFoundation
