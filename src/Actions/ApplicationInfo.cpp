/*
 * Supplies name and version texts: the application's are fixed at build time, the system's comes
 * from uname() reduced to three numbers.
 */
#include "Actions/ApplicationInfo.h"

#include <sys/utsname.h>

#include <cctype>

namespace ApplicationInfo {

std::u16string applicationName() { return u"Quillory"; }

std::string shortVersion() { return QUILLORY_VERSION; }

std::string buildVersion() { return QUILLORY_BUILD_NUMBER; }

std::string systemVersionFromRelease(const std::string& release)
{
    std::string version;
    size_t at = 0;
    // Each pass takes one run of digits and a dot after it; any other character ends the input, so
    // "6.1-rc2" gives "6.1.0" and "6.05.3" gives "6.5.3".
    for (int part = 0; part < 3; ++part) {
        std::string digits;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])))
            digits += release[at++];
        // Leading zeros go: the parts are numbers.
        size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
        version += (part ? "." : "") + digits;
        if (at < release.size() && release[at] == '.')
            ++at;
        else
            at = release.size();
    }
    return version;
}

std::string systemVersion()
{
    struct utsname name {};
    // When uname() fails, the empty text yields "0.0.0".
    return systemVersionFromRelease(uname(&name) == 0 ? name.release : "");
}

} // namespace ApplicationInfo
