/*
 * Picks a plural form by asking ICU for the category of a number and looking up the key with that
 * category appended. With English first, a count of 1 tries "<key>#one", then "<key>#other", then
 * the bare key.
 */
#include "Platform/Core/PluralText.h"

#include "Platform/Core/StringsTable.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>

namespace Platform {

std::string pluralCategory(const std::string& language, int64_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale::createCanonical(language.c_str()), status));
    if (U_FAILURE(status) || !rules)
        return "other";
    std::string category;
    rules->select(double(count)).toUTF8String(category);
    return category.empty() ? std::string("other") : category;
}

std::optional<std::u16string> localizedPluralText(const std::string& resourceDirectory, const std::string& table,
                                                  const std::u16string& key, int64_t count)
{
    for (const std::string& language : preferredLanguages()) {
        // "Base" names no language and so has no plural rules.
        if (language == "Base")
            continue;
        std::string category = pluralCategory(language, count);
        for (const std::string& form : {category, std::string("other")}) {
            // Widening char by char is enough because category names are ASCII.
            std::u16string formKey = key + u"#" + std::u16string(form.begin(), form.end());
            if (auto text = localizedText(resourceDirectory, table, formKey))
                return text;
        }
        // Only the first real language chooses the category; later ones are not asked for theirs.
        break;
    }
    return localizedText(resourceDirectory, table, key);
}

} // namespace Platform
