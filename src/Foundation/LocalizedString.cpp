#include "Foundation/LocalizedString.h"

#include "Platform/Core/Paths.h"
#include "Platform/Core/StringsTable.h"

namespace ZFoundation {

String* localizedString(const String* key, const String* table)
{
    if (!key)
        return new String();
    std::string tableName = table ? table->utf8() : std::string("Localizable");
    auto text = Platform::localizedText(Platform::bundleResourceDirectory(), tableName, key->text());
    return new String(text ? *text : key->text());
}

String* localizedStringForCString(const char* key)
{
    auto keyString = adopt(String::fromUTF8(key ? key : ""));
    return localizedString(keyString.get());
}

} // namespace ZFoundation
