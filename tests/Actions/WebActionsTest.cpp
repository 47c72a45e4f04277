// The web and mail commands open the configured addresses through the
// desktop opener; the mail's subject and body are percent-encoded apart.

#include "Actions/ApplicationInfo.h"
#include "Actions/WebActions.h"
#include "ActionsFixture.h"
#include "Platform/Core/UserDefaults.h"

#include <gtest/gtest.h>

using namespace ActionTest;
using ZFoundation::adopt;

// Stores an address in the user defaults, runs a web or mail command through the queue and
// compares what reached the recording opener and the analytics. The opener is a member of the
// fixture and is not passed to the commands, yet their addresses arrive in it. The version test at
// the end needs none of this and calls a plain function on fixed strings.
class WebActionsTest : public ActionsFixture {
protected:
    RecordingOpener opener;
};

TEST_F(WebActionsTest, TheBugReportOpensTheExactMailAddress)
{
    Platform::UserDefaults::standard().setString(WebActionSettings::SupportEmailAddressKey, "bugs@example.org");
    Action::enqueue(adopt(new ReportBugAction()).get());

    // Spaces, parentheses, the apostrophe, the colon and the line feeds are
    // encoded; dots and digits stay.
    std::string version = ApplicationInfo::shortVersion();
    std::string system = ApplicationInfo::systemVersion();
    // The question mark, equals signs and ampersand stay bare because they separate the parts of
    // the address; only the text within the subject and body is encoded. Both versions are
    // inserted as they are, which matches only while they hold characters that need no encoding.
    EXPECT_EQ(opener.opened, std::vector<std::string>{
                                 "mailto:bugs@example.org?subject=Quillory%20" + version +
                                 "%20Bug%20Report&body=While%20using%20Quillory%20on%20my%20computer%20%28Linux%20" +
                                 system + "%29%20I%27ve%20discovered%20the%20following%20issue%3A%0A%0A"});
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Report Bug"});
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(WebActionsTest, EachPageCommandOpensItsSettingAndSendsItsEvent)
{
    struct Case {
        Action* (*make)();
        const char* key;
        const char* event;
    };
    const Case cases[] = {
        {[]() -> Action* { return new ReadPrivacyPolicyAction(); }, WebActionSettings::PrivacyPolicyURLKey,
         "Action/Read Privacy Policy"},
        {[]() -> Action* { return new LikeOnFacebookAction(); }, WebActionSettings::FacebookPageURLKey,
         "Action/Like on Facebook"},
        {[]() -> Action* { return new FollowOnTwitterAction(); }, WebActionSettings::TwitterPageURLKey,
         "Action/Follow on Twitter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Building the address from the key makes it different for each case, so a command that
        // read another command's setting would fail here.
        std::string address = std::string("https://example.org/") + c.key;
        Platform::UserDefaults::standard().setString(c.key, address);
        opener.opened.clear();
        analytics.events.clear();
        Action::enqueue(adopt(c.make()).get());
        EXPECT_EQ(opener.opened, std::vector<std::string>{address});
        EXPECT_EQ(analytics.events, std::vector<std::string>{c.event});
    }
}

TEST_F(WebActionsTest, AnAddressThatDoesNotParseIsNotHandedToTheDesktop)
{
    Platform::UserDefaults::standard().setString(WebActionSettings::PrivacyPolicyURLKey, "not a url");
    Action::enqueue(adopt(new ReadPrivacyPolicyAction()).get());
    EXPECT_TRUE(opener.opened.empty());
    // The event is sent even though nothing was opened, so it counts uses of the command and not
    // pages reached.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Action/Read Privacy Policy"});
}

TEST(SystemVersion, TakesMajorMinorAndPatchFromTheRelease)
{
    const std::pair<const char*, const char*> cases[] = {
        {"6.1.0-18-amd64", "6.1.0"}, {"5.15.153.1-microsoft-standard-WSL2", "5.15.153"},
        {"6.8", "6.8.0"},            {"4.09.007", "4.9.7"},
        {"", "0.0.0"},
    };
    for (auto& [release, version] : cases)
        EXPECT_EQ(ApplicationInfo::systemVersionFromRelease(release), version) << release;
}
