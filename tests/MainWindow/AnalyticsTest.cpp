// Usage hits: the exact body of each kind, the screen stack, the gate of
// the sharing flag and the tweak, and hits reaching a server on 127.0.0.1
// only when a host and a property id are set.
#include "Components/MainWindow/AnalyticsSetup.h"
#include "Components/MainWindow/UITweaks.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/Analytics/AnalyticsEvents.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FacadeTestSupport.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Hits are checked as finished request bodies at three levels. RecordedHits builds a poster whose
// identity, screen and sender are fixed, and strips the fields every hit shares so that tests
// compare only what differs. The facade tests plug that poster into Analytics and watch when the
// gate lets a call through and when a poster is made at all. The set-up tests use the real sender
// against a loopback server, with host and property id taken from the user defaults.
const char kHitPrefix[] = "v=1&tid=UA-7-1&an=Quillory&av=57T&cid=0F1E2D3C-4B5A-4978-8796-A5B4C3D2E1F0";
const char kHitSuffix[] = "&sr=1440x900&ul=fr-FR";

// A hit poster with a fixed identity, screen and language, keeping the bodies.
struct RecordedHits {
    std::vector<std::string> bodies;
    // Counts how often the poster asks for the screen and language, which should happen once
    // however many hits it sends.
    int systemInfoReads = 0;

    // The poster's callbacks hold a pointer to this object, so it must outlive every poster it
    // makes.
    std::unique_ptr<AnalyticsHitPoster> makePoster()
    {
        return std::make_unique<AnalyticsHitPoster>(
            AnalyticsHitPoster::Identity{"UA-7-1", "0F1E2D3C-4B5A-4978-8796-A5B4C3D2E1F0", "Quillory", "57T"},
            [this] {
                ++systemInfoReads;
                // A second read gives other values on purpose: a poster that asked again would
                // send 800x600 and de-DE, and its body would no longer end in kHitSuffix.
                return systemInfoReads == 1 ? AnalyticsHitPoster::SystemInfo{1440, 900, "fr-FR"}
                                            : AnalyticsHitPoster::SystemInfo{800, 600, "de-DE"};
            },
            [this](std::string body) { bodies.push_back(std::move(body)); });
    }
    // The bodies without the fields every hit carries; empty when one lacks them.
    std::vector<std::string> ownParts() const
    {
        std::vector<std::string> parts;
        for (const std::string& body : bodies) {
            // sizeof counts the closing zero, so the suffix of 21 characters has a sizeof of 22.
            // The size test comes before the subtraction, which would wrap around for a body
            // shorter than the suffix.
            bool framed = body.rfind(kHitPrefix, 0) == 0 && body.size() >= sizeof kHitSuffix &&
                          body.compare(body.size() - (sizeof kHitSuffix - 1), std::string::npos, kHitSuffix) == 0;
            // A framed body loses both ends, leaving for example "&exd=e&exf=0&t=exception". Any
            // other is kept whole behind a marker, so a failed comparison shows what was sent.
            parts.push_back(framed ? body.substr(sizeof kHitPrefix - 1,
                                                 body.size() - (sizeof kHitPrefix - 1) - (sizeof kHitSuffix - 1))
                                   : std::string("unframed: ") + body);
        }
        return parts;
    }
};

class AnalyticsFacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Analytics is shared by the whole process, so what an earlier test left is dropped before
        // the new gate and factory go in.
        Analytics::reset();
        // The gate is a function, so the tweak can change between two calls. The factory counts
        // its calls, which shows whether and how often a poster was made.
        Analytics::configure([] { return UITweaks::boolValue(kTweakKeyDisableAnalytics); },
                             [this] { ++postersMade; return hits.makePoster(); });
    }
    void TearDown() override
    {
        // The factory holds a pointer to this fixture, so Analytics must let go of it before the
        // fixture is destroyed.
        Analytics::reset();
        // Arguments and defaults are also process-wide and would otherwise carry a disable flag
        // into the next test.
        Platform::setProcessArguments({});
        Platform::UserDefaults::resetShared();
    }
    FacadeTest::DefaultDatabaseScope settings;
    RecordedHits hits;
    int postersMade = 0;
};

} // namespace

TEST(AnalyticsHitPosterTest, EachHitKindHasItsExactBody)
{
    RecordedHits hits;
    auto poster = hits.makePoster();
    poster->sendEventHit("Link", "Go to Website");
    // The label mixes a space, reserved characters and a letter that takes two bytes in UTF-8, so
    // é must come out as %C3%A9.
    poster->sendEventHit("Action", "Rename", std::string("a b&c=d+é"), std::string("5"));
    // An empty label is still sent, as "&el=", whereas a label that was not given leaves the field
    // out, as in the first hit.
    poster->sendEventHit("Action", "Rename", std::string(""));
    poster->postHit({{"t", "screenview"}, {"cd", "Graph View"}});
    // Seconds become whole milliseconds by cutting towards zero: 1.9999 is 1999.9 and gives 1999,
    // and -0.0015 is -1.5 and gives -1.
    poster->sendTimingHit("Launch", "All", 1.9999);
    poster->sendTimingHit("Launch", "All", 3);
    poster->sendTimingHit("Launch", "All", -0.0015);
    poster->sendExceptionHit("NSError \u2014 Domain: X, Code: -1", true);
    poster->sendExceptionHit("e", false);
    // A hit's own fields come out in name order whatever order they were given in: "t" was passed
    // before "cd" above but follows it here.
    const std::vector<std::string> expected = {
        "&ea=Go%20to%20Website&ec=Link&t=event",
        // Reserved characters in values are encoded, so they cannot add parameters.
        "&ea=Rename&ec=Action&el=a%20b%26c%3Dd%2B%C3%A9&ev=5&t=event",
        "&ea=Rename&ec=Action&el=&t=event",
        "&cd=Graph%20View&t=screenview",
        "&t=timing&utc=Launch&utt=1999&utv=All",
        "&t=timing&utc=Launch&utt=3000&utv=All",
        "&t=timing&utc=Launch&utt=-1&utv=All",
        "&exd=NSError%20%E2%80%94%20Domain%3A%20X%2C%20Code%3A%20-1&exf=1&t=exception",
        "&exd=e&exf=0&t=exception",
    };
    EXPECT_EQ(hits.ownParts(), expected);
    // Screen and language are read once: later changes do not show.
    EXPECT_EQ(hits.systemInfoReads, 1);
}

TEST(AnalyticsHitPosterTest, IdentityValuesCannotAddParameters)
{
    std::vector<std::string> bodies;
    // The identity is given as property id, client id, name and version, but the body puts the
    // client id after the version. Each value is encoded, so "UA-1&t=x" stays a single value,
    // "UA-1%26t%3Dx".
    AnalyticsHitPoster poster({"UA-1&t=x", "id=2", "Quillory", "1 2"},
                              [] { return AnalyticsHitPoster::SystemInfo{0, 0, "a&b"}; },
                              [&](std::string body) { bodies.push_back(std::move(body)); });
    poster.sendExceptionHit("e", false);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], "v=1&tid=UA-1%26t%3Dx&an=Quillory&av=1%202&cid=id%3D2&exd=e&exf=0&t=exception&sr=0x0&ul=a%26b");
}

TEST(AnalyticsHitPosterTest, ScreenStackPushesPopsAndResets)
{
    RecordedHits hits;
    auto poster = hits.makePoster();
    // Popping an empty stack does nothing and sends no hit.
    poster->popScreenView();
    EXPECT_TRUE(poster->viewStack().empty());
    // viewStack() hands out the stack itself, so a test can fill it without sending anything.
    poster->viewStack() = {"Graph View", "Vertex Editing"};
    // A pop removes the top screen and sends a view of the one now uncovered.
    poster->popScreenView();
    EXPECT_EQ(poster->viewStack(), std::vector<std::string>{"Graph View"});
    // The last screen is the root and stays; with nothing uncovered, no hit is sent.
    poster->popScreenView();
    EXPECT_EQ(poster->viewStack(), std::vector<std::string>{"Graph View"});
    poster->viewStack().push_back("Preferences");
    // A reset drops the whole stack, sends one view for the new root and none for the screens it
    // removed.
    poster->resetViewStack("List View");
    EXPECT_EQ(poster->viewStack(), std::vector<std::string>{"List View"});
    const std::vector<std::string> expected = {"&cd=Graph%20View&t=screenview", "&cd=List%20View&t=screenview"};
    EXPECT_EQ(hits.ownParts(), expected);
}

TEST(AnalyticsHitPosterTest, UserAgentNamesTheApplicationAndTheSystem)
{
    // The dots of the system release become underscores, so 6.1.0 is written 6_1_0.
    EXPECT_EQ(AnalyticsHitPoster::userAgentString("Quillory", "57T", "x86_64", "6.1.0"),
              "Quillory/57T (X11; Linux x86_64 6_1_0)");
}

TEST_F(AnalyticsFacadeTest, AFreshInstallationSharesAndEachCallSendsItsHit)
{
    // Nothing has been stored yet, so this is the default of the flag.
    EXPECT_TRUE(Analytics::isSharingAnonymousUsageData());
    Analytics::setRootScreenView("Graph View");
    Analytics::logScreenView("Vertex Editing");
    Analytics::endScreenView();
    // Only the root is left by now, so this call sends nothing: nine calls make eight hits.
    Analytics::endScreenView();
    Analytics::logEvent("Link", "Go to Website");
    Analytics::logError("ServerError", 1002);
    // The third argument marks the error as fatal and becomes exf=1; left out, it gives exf=0.
    Analytics::logError("ServerError", -3, true);
    Analytics::logTiming("Launch", "All", 0.7);
    Analytics::logTiming("Launch", "All", 2.3);
    const std::vector<std::string> expected = {
        "&cd=Graph%20View&t=screenview",
        "&cd=Vertex%20Editing&t=screenview",
        "&cd=Graph%20View&t=screenview",
        "&ea=Go%20to%20Website&ec=Link&t=event",
        "&exd=NSError%20%E2%80%94%20Domain%3A%20ServerError%2C%20Code%3A%201002&exf=0&t=exception",
        "&exd=NSError%20%E2%80%94%20Domain%3A%20ServerError%2C%20Code%3A%20-3&exf=1&t=exception",
        "&t=timing&utc=Launch&utt=700&utv=All",
        "&t=timing&utc=Launch&utt=2300&utv=All",
    };
    EXPECT_EQ(hits.ownParts(), expected);
    // The poster is made once and then reused, which is what keeps the screen stack from one call
    // to the next.
    EXPECT_EQ(postersMade, 1);
}

TEST_F(AnalyticsFacadeTest, SharingOffMakesNothingAndTouchesNoStack)
{
    struct EventCounter : AnalyticsEventRecorder {
        int events = 0;
        void logEvent(const std::string&, const std::string&, const std::string&,
                      const std::optional<std::string>&) override { ++events; }
    } recorder;
    setAnalyticsEventRecorder(&recorder);
    Analytics::setSharingAnonymousUsageData(false);
    EXPECT_FALSE(Analytics::isSharingAnonymousUsageData());
    Analytics::setRootScreenView("Graph View");
    Analytics::logScreenView("Preferences");
    Analytics::logEvent("Link", "Go to Website");
    Analytics::logTiming("Launch", "All", 1);
    Analytics::logError("E", 1);
    // With sharing off the factory is not even called, so no identity is put together for hits
    // that will not be sent.
    EXPECT_EQ(postersMade, 0);
    EXPECT_EQ(Analytics::sharedHitPoster(), nullptr);
    EXPECT_EQ(recorder.events, 0);

    // The flag lives in the shared suite and survives a new reading.
    Platform::UserDefaults::resetShared();
    EXPECT_FALSE(Analytics::isSharingAnonymousUsageData());
    Analytics::setSharingAnonymousUsageData(true);
    // Turning sharing on does not send the calls made while it was off.
    EXPECT_EQ(hits.bodies.size(), 0u);
    Analytics::logScreenView("List View");
    ASSERT_NE(Analytics::sharedHitPoster(), nullptr);
    // Only the screen logged after the flag came on is here; "Graph View" and "Preferences" never
    // reached a stack.
    EXPECT_EQ(Analytics::sharedHitPoster()->viewStack(), std::vector<std::string>{"List View"});
    Analytics::logEvent("Link", "Go to Website", std::string("x"));
    EXPECT_EQ(recorder.events, 1);
    // The two bodies are the screen view and the event, while the recorder counts the event alone.
    EXPECT_EQ(hits.bodies.size(), 2u);
    // The recorder is a local object registered by address, so it must be taken out before it goes
    // out of scope.
    setAnalyticsEventRecorder(nullptr);
}

TEST_F(AnalyticsFacadeTest, TheDisableTweakClosesTheGateOnlyWhenItReadsTrue)
{
    const std::string flag = std::string("-") + kTweakKeyDisableAnalytics;
    struct Case {
        std::vector<std::string> arguments;
        bool sent;
    };
    // Only values that read as true close the gate. NO, an unknown word such as "maybe" and a
    // missing argument all leave it open.
    const Case cases[] = {
        {{"quillory", flag, "YES"}, false},
        {{"quillory", flag, "1"}, false},
        {{"quillory", flag, "true"}, false},
        {{"quillory", flag, "NO"}, true},
        {{"quillory", flag, "maybe"}, true},
        {{"quillory"}, true},
    };
    for (const Case& c : cases) {
        Platform::setProcessArguments(c.arguments);
        // The shared defaults are dropped so that the next read sees the arguments just set.
        Platform::UserDefaults::resetShared();
        // The bodies pile up over the cases, so each case is judged by how many it adds.
        size_t before = hits.bodies.size();
        Analytics::logEvent("Link", "Go to Website");
        EXPECT_EQ(hits.bodies.size() - before, c.sent ? 1u : 0u) << c.arguments.back();
    }
}

TEST(AnalyticsSetupTest, OnlyAPlainHostMakesTheCollectionAddress)
{
    // A null address means the host is refused. A name or a number with a port passes, while a
    // path, a user part, a space or a scheme does not.
    const std::pair<const char*, const char*> cases[] = {
        {"collect.example.com", "https://collect.example.com/collect"},
        {"127.0.0.1:8443", "https://127.0.0.1:8443/collect"},
        {"", nullptr},
        {"evil.example/x?y=", nullptr},
        {"user@host", nullptr},
        {"host name", nullptr},
        {"https://host", nullptr},
    };
    for (auto [host, url] : cases) {
        auto made = AnalyticsSetup::collectionURL(host);
        EXPECT_EQ(made.value_or("none"), url ? url : "none") << host;
    }
}

TEST(AnalyticsSetupTest, HitsLeaveOnlyWithAHostAndAPropertyID)
{
    FacadeTest::DefaultDatabaseScope settings;
    QuilloryTest::LoopbackHTTPServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* host;
        const char* propertyID;
        bool sent;
    };
    // "HOST" only says that a host is to be set; the value stored is the loopback server's own
    // address. An empty property id counts the same as a missing one.
    const Case cases[] = {{nullptr, "UA-7-1", false}, {"HOST", nullptr, false}, {"HOST", "", false}, {"HOST", "UA-7-1", true}};
    size_t expected = 0;
    for (const Case& c : cases) {
        Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
        // Both keys are cleared on each pass, so a case without a value cannot pick up the one
        // before it.
        defaults.removeKey(AnalyticsSetup::AnalyticsCollectionHostKey);
        defaults.removeKey(AnalyticsSetup::AnalyticsPropertyIDKey);
        if (c.host)
            defaults.setString(AnalyticsSetup::AnalyticsCollectionHostKey, host);
        if (c.propertyID)
            defaults.setString(AnalyticsSetup::AnalyticsPropertyIDKey, c.propertyID);
        {
            // The loopback server is spoken to over plain http. The inner block destroys the
            // poster before the requests are counted.
            auto poster = AnalyticsSetup::makeHitPoster("http");
            poster->sendEventHit("Link", "Go to Website");
            expected += c.sent ? 1 : 0;
            // For a case that should send nothing the expected number is already there, so this
            // returns at once and the pause below gives a stray hit time to arrive.
            server.waitForRequests(expected, std::chrono::seconds(c.sent ? 10 : 0));
            if (!c.sent)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        auto received = server.requests();
        // The server keeps the requests of all cases, so the count is the running total and not
        // that of this case.
        ASSERT_EQ(received.size(), expected) << (c.host ? "host" : "no host") << " / " << (c.propertyID ? c.propertyID : "none");
        if (c.sent) {
            const auto& request = received.back();
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.path, "/collect");
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(request.headers.at("user-agent").rfind("Quillory/", 0), 0u);
            EXPECT_NE(request.headers.at("user-agent").find("T (X11; Linux "), std::string::npos);
            EXPECT_EQ(request.body.rfind("v=1&tid=UA-7-1&an=Quillory&av=", 0), 0u);
            // Ending the search text in "&sr=" shows that the screen field follows the event's own
            // fields with nothing in between.
            EXPECT_NE(request.body.find("&ea=Go%20to%20Website&ec=Link&t=event&sr="), std::string::npos);
        }
    }
}

TEST(AnalyticsSetupTest, TheClientIDIsKeptAndMalformedOnesAreReplaced)
{
    FacadeTest::DefaultDatabaseScope settings;
    std::string first = AnalyticsSetup::clientID();
    // A UUID in text form has 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    // Dropping the shared defaults makes the next call read the stored id again rather than a copy
    // in memory.
    Platform::UserDefaults::resetShared();
    EXPECT_EQ(AnalyticsSetup::clientID(), first);
    Platform::UserDefaults::shared().setString(AnalyticsSetup::AnalyticsClientIDKey, "not a uuid&x=1");
    std::string replaced = AnalyticsSetup::clientID();
    EXPECT_EQ(replaced.size(), 36u);
    // The first id was overwritten above, so the replacement is a newly made one and not the old
    // one restored.
    EXPECT_NE(replaced, first);
}

TEST(AnalyticsSetupTest, AStalledServerNeverBlocksTheCaller)
{
    FacadeTest::DefaultDatabaseScope settings;
    QuilloryTest::LoopbackHTTPServer server(/*stalled*/ true);
    Platform::UserDefaults::standard().setString(AnalyticsSetup::AnalyticsCollectionHostKey,
                                                 "127.0.0.1:" + std::to_string(server.port()));
    Platform::UserDefaults::standard().setString(AnalyticsSetup::AnalyticsPropertyIDKey, "UA-7-1");
    auto started = std::chrono::steady_clock::now();
    {
        auto poster = AnalyticsSetup::makeHitPoster("http");
        for (int i = 0; i < 500; ++i)
            poster->sendEventHit("Link", "Go to Website");
        // Measured while the poster is still alive, so this is the time of the 500 calls alone:
        // they must hand their hits over without waiting for an answer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // Shows that the sender did reach the server, so the calls were not quick merely because
        // nothing was sent.
        EXPECT_EQ(server.waitForRequests(1, std::chrono::seconds(10)).size(), 1u);
    }
    // Taken after the block, so it also covers the wait above and the poster's destruction, which
    // must not hang on the request left unanswered.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}
