#pragma once
// Commands that leave the application: the privacy policy, the product's
// Facebook and Twitter pages, and a bug report by mail. The addresses are
// standard user defaults, with the build's defaults when unset. None touches
// the model or uses its context.

#include "Actions/Action.h"

#include <string>

namespace WebActionSettings {
inline constexpr const char* PrivacyPolicyURLKey = "PrivacyPolicyURL";
inline constexpr const char* FacebookPageURLKey = "FacebookPageURL";
inline constexpr const char* TwitterPageURLKey = "TwitterPageURL";
inline constexpr const char* SupportEmailAddressKey = "SupportEmailAddress";

// The setting's value, or the build's default.
std::string address(const char* key);
} // namespace WebActionSettings

// Opens the page whose address the setting holds.
class OpenWebPageAction : public Action {
    ZF_CLASS(OpenWebPageAction)
public:
    void perform(ActionContext* context) override;

protected:
    OpenWebPageAction(const char* settingKey, const char* eventAction)
        : _settingKey(settingKey), _eventAction(eventAction)
    {
    }

private:
    const char* _settingKey;
    const char* _eventAction;
};

class ReadPrivacyPolicyAction : public OpenWebPageAction {
    ZF_CLASS(ReadPrivacyPolicyAction)
public:
    ReadPrivacyPolicyAction() : OpenWebPageAction(WebActionSettings::PrivacyPolicyURLKey, "Read Privacy Policy") {}
};

class LikeOnFacebookAction : public OpenWebPageAction {
    ZF_CLASS(LikeOnFacebookAction)
public:
    LikeOnFacebookAction() : OpenWebPageAction(WebActionSettings::FacebookPageURLKey, "Like on Facebook") {}
};

class FollowOnTwitterAction : public OpenWebPageAction {
    ZF_CLASS(FollowOnTwitterAction)
public:
    FollowOnTwitterAction() : OpenWebPageAction(WebActionSettings::TwitterPageURLKey, "Follow on Twitter") {}
};

// A new mail to the support address with the subject "<name> <version> Bug
// Report" and a body naming the system; both values percent-encoded.
class ReportBugAction : public Action {
    ZF_CLASS(ReportBugAction)
public:
    void perform(ActionContext* context) override;
    // The "mailto:" address perform() opens.
    static std::string mailURL();
};
