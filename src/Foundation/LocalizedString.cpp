/*
 * Looks texts up in the bundle's tables and returns them as new Strings, using the key itself when
 * no table answers.
 */
#include "Foundation/LocalizedString.h"

#include "Platform/Core/Paths.h"
#include "Platform/Core/PluralText.h"
#include "Platform/Core/StringsTable.h"

namespace ZFoundation {

String* localizedString(const String* key, const String* table)
{
    // A null key gives an empty String, not null.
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

String* localizedPluralString(const char* key, int64_t count)
{
    std::u16string keyText = adopt(String::fromUTF8(key ? key : "")).get()->text();
    auto form = Platform::localizedPluralText(Platform::bundleResourceDirectory(), "Localizable", keyText, count);
    std::u16string text = form ? *form : keyText;
    std::string digits = std::to_string(count);
    std::u16string number(digits.begin(), digits.end());
    // The search resumes behind the inserted digits: with count 12, "%d of %d" becomes "12 of %d"
    // and the next search starts at index 2. A key standing in for a missing form is filled in the
    // same way.
    for (size_t at = text.find(u"%d"); at != std::u16string::npos; at = text.find(u"%d", at + number.size()))
        text.replace(at, 2, number);
    return new String(std::move(text));
}

} // namespace ZFoundation
