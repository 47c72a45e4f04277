#pragma once
// Localised texts with plural forms. A strings table gives the forms of a
// key under "<key>#<category>" with the categories of the language's plural
// rules (zero, one, two, few, many, other), e.g.
//   "Due in %d day(s)#one" = "Due in %d day";
//   "Due in %d day(s)#other" = "Due in %d days";

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// ICU's plural category of `count` in `language` ("other" when the language
// has no rules).
std::string pluralCategory(const std::string& language, int64_t count);

// The form for `count` from <table>.strings of the preferred languages: the
// category's form, else the "other" form, else the key's own entry; nullopt
// when the table has none of them.
std::optional<std::u16string> localizedPluralText(const std::string& resourceDirectory, const std::string& table,
                                                  const std::u16string& key, int64_t count);

} // namespace Platform
