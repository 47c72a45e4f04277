// Values in the mail address are percent-encoded outside the unreserved
// characters, so a name or version holding "&", "=" or "?" cannot add
// parameters to the mail.

#include "Actions/WebActions.h"

#include "Actions/ActionSupport.h"
#include "Actions/ApplicationInfo.h"
#include "Foundation/StringExtensions.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Workspace.h"

#include <map>

ZF_DEFINE_ABSTRACT_CLASS(OpenWebPageAction, Action)
ZF_DEFINE_CLASS(ReadPrivacyPolicyAction, OpenWebPageAction)
ZF_DEFINE_CLASS(LikeOnFacebookAction, OpenWebPageAction)
ZF_DEFINE_CLASS(FollowOnTwitterAction, OpenWebPageAction)
ZF_DEFINE_CLASS(ReportBugAction, Action)

namespace WebActionSettings {

// A value in the user defaults takes precedence over the built-in address. A key found in neither
// gives an empty string.
std::string address(const char* key)
{
    static const std::map<std::string, std::string> defaults = {
        {PrivacyPolicyURLKey, "https://quillory.example/privacy"},
        {FacebookPageURLKey, "https://www.facebook.com/quillory.example"},
        {TwitterPageURLKey, "https://twitter.com/quillory_example"},
        {SupportEmailAddressKey, "support@quillory.example"},
    };
    if (auto value = Platform::UserDefaults::standard().stringForKey(key))
        return *value;
    auto it = defaults.find(key);
    return it != defaults.end() ? it->second : std::string();
}

} // namespace WebActionSettings

namespace {

// Cuts each UTF-16 unit down to one char, so it is right only for text that has already been
// escaped.
std::string utf8(const std::u16string& text)
{
    // The escaped text is ASCII.
    return std::string(text.begin(), text.end());
}

} // namespace

// Shared by the three page actions, which differ only in the setting key and the event name. The
// finish is reported right after the request to open, whatever came of it.
void OpenWebPageAction::perform(ActionContext*)
{
    Kit::Workspace::shared().openURL(WebActionSettings::address(_settingKey));
    ActionSupport::logActionEvent(_eventAction);
    reportFinish();
}

// Only the subject and body are escaped, each on its own, so the separators added between them
// keep their meaning. The subject "A&B 1.2 Bug Report" becomes "A%26B%201.2%20Bug%20Report". The
// address goes in as configured.
std::string ReportBugAction::mailURL()
{
    std::u16string name = ApplicationInfo::applicationName();
    std::string version = ApplicationInfo::shortVersion();
    std::string system = ApplicationInfo::systemVersion();
    // The version is widened byte by byte, which assumes ASCII; the system version below is
    // treated the same way.
    std::u16string subject = name + u" " + std::u16string(version.begin(), version.end()) + u" Bug Report";
    std::u16string body = u"While using " + name + u" on my computer (Linux " +
                          std::u16string(system.begin(), system.end()) +
                          u") I've discovered the following issue:\n\n";
    return "mailto:" + WebActionSettings::address(WebActionSettings::SupportEmailAddressKey) +
           "?subject=" + utf8(ZFoundation::zx_stringByEscapingAsHTTPParameter(subject)) +
           "&body=" + utf8(ZFoundation::zx_stringByEscapingAsHTTPParameter(body));
}

void ReportBugAction::perform(ActionContext*)
{
    Kit::Workspace::shared().openURL(mailURL());
    ActionSupport::logActionEvent("Report Bug");
    reportFinish();
}
