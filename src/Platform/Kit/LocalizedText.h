#pragma once
// Localised texts by key from the default table ("Localizable.strings") of the
// user's language in the resources, falling back to English and then to the key.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kit {

class LocalizedText {
public:
    static const LocalizedText& shared();
    // The text for `key`; the key itself when no table has it.
    static std::u16string text(std::string_view key) { return shared().lookup(key); }

    // Tables from `<directory>/<language>.lproj`, the first language first.
    LocalizedText(const std::string& directory, const std::vector<std::string>& languages);
    std::u16string lookup(std::string_view key) const;

    // The entries of a ".strings" table ("key" = "value"; with C comments).
    static std::map<std::string, std::u16string, std::less<>> parseTable(std::string_view text);
    // The user's languages from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, most wanted first.
    static std::vector<std::string> preferredLanguages();

private:
    std::map<std::string, std::u16string, std::less<>> _texts;
};

} // namespace Kit
