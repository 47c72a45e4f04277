#pragma once
// The application's name and its short version, as the bug report and the
// about box show them; the running system's version.

#include <string>

namespace ApplicationInfo {

std::u16string applicationName();
// The short version string ("1.2"), not a build number.
std::string shortVersion();
// The build number shown beside the short version.
std::string buildVersion();
// The kernel's release as major.minor.patch ("6.1.0"); missing parts are 0.
std::string systemVersion();
// The same taken from a release text such as "6.1.0-18-amd64".
std::string systemVersionFromRelease(const std::string& release);

} // namespace ApplicationInfo
