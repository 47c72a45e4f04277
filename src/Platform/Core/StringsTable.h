#pragma once
// Localised texts from ".strings" files ("key" = "value";) kept in
// <language>.lproj folders of the bundle resources.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

using StringsTable = std::unordered_map<std::u16string, std::u16string>;

// Reads the text of a ".strings" file (UTF-8, or UTF-16 with a byte-order
// mark): quoted keys and values with \" \\ \n \t \r \Uxxxx escapes, /* */
// and // comments. nullopt when the text breaks that form.
std::optional<StringsTable> parseStringsFile(const std::string& bytes);

// Language folder names to try, best first, from LANGUAGE (a list), else
// LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8" gives "de_DE", "de"), then
// "en" and "Base".
std::vector<std::string> preferredLanguages();

// The text for `key` in <table>.strings of the first language folder whose
// table has it, under `resourceDirectory`; nullopt when none has it.
// Tables are read once and kept.
std::optional<std::u16string> localizedText(const std::string& resourceDirectory, const std::string& table,
                                            const std::u16string& key);

} // namespace Platform
