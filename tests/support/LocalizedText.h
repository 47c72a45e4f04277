#pragma once
// A key's text from the strings tables, as the interface shows it.

#include "Foundation/LocalizedString.h"

#include <string>

namespace QuilloryTest {

inline std::u16string localized(const char* key)
{
    auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString(key));
    return text->text();
}

} // namespace QuilloryTest
