/*
 * Derives the locale id from the first non-empty variable, cutting it at the first "." or "@":
 * "de_DE.UTF-8" gives "de_DE".
 */
#include "Platform/Core/UserLocale.h"

#include <cstdlib>

namespace Platform {

std::string userLocale()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) {
            name = value;
            break;
        }
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en_US_POSIX";
    return name;
}

} // namespace Platform
