// Settings domains, the settings file and plural texts.

#include "Platform/Core/Paths.h"
#include "Platform/Core/PluralText.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <cstdint>

namespace {

using Platform::UserDefaults;

// A file that cannot be opened reads as "", so a comparison with a text that is not empty also
// proves that the file exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// XDG_CONFIG_HOME in a fresh folder, and no arguments unless a test sets them.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before the setenv below, which may invalidate the pointer. The flag keeps a
        // variable that was unset apart from one that was empty.
        saved = old ? old : "";
        hadConfig = old != nullptr;
        // Set before a test body creates its first UserDefaults, so that the settings files land
        // in the temporary folder and not in those of the user running the tests.
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        Platform::setProcessArguments({});
    }
    void TearDown() override
    {
        Platform::setProcessArguments({});
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Just builds the path where a suite's file is expected; the folder in between has to be
    // created by the code under test.
    std::string suiteFile(const char* suite) const { return folder.path() + "/quillory/" + suite + ".json"; }

    DatabaseTest::TempFolder folder;
    std::string saved;
    bool hadConfig = false;
};

TEST_F(UserDefaultsTest, ArgumentsWinOverTheFileWhichWinsOverRegistration)
{
    {
        // The inner scope ends this object before the next one is made, so the values seen later
        // must have come from the file.
        UserDefaults defaults("standard");
        ASSERT_TRUE(defaults.setString("fromFile", "file"));
        ASSERT_TRUE(defaults.setString("both", "file"));
    }
    // "-NODATA" is followed by another name instead of a value, and the pair "-flag YES" after it
    // must still be read. A name with two dashes does not become a key with one.
    Platform::setProcessArguments({"-both", "argument", "-NODATA", "-flag", "YES", "--long", "x"});
    UserDefaults defaults("standard");
    defaults.registerDefaults({{"both", "registered"}, {"fromFile", "registered"}, {"onlyRegistered", "42"}});

    // This key is in all three places and the argument wins; "fromFile" is in the file and the
    // registration, and the file wins. Registered texts are converted on reading, so "42" gives
    // the integer 42.
    EXPECT_EQ(defaults.stringForKey("both"), "argument");
    EXPECT_EQ(defaults.stringForKey("fromFile"), "file");
    EXPECT_EQ(defaults.integerForKey("onlyRegistered"), 42);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_FALSE(defaults.hasKey("-long"));
    EXPECT_FALSE(defaults.hasKey("missing"));
    EXPECT_EQ(defaults.stringForKey("missing"), std::nullopt);
    // A missing integer reads as 0, so hasKey or stringForKey is needed to tell it from a stored
    // 0.
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
}

// The program's own defaults: the reminders' lead time has one, and a
// stored value wins over it. A file that is no JSON object registers nothing.
TEST_F(UserDefaultsTest, TheProgramsDefaultsFileGivesTheReminderLeadTime)
{
    UserDefaults defaults("standard");
    std::optional<std::string> file = Platform::bundleResourcePath("Defaults", "json");
    ASSERT_TRUE(file);
    // Creating the object does not register the program's defaults; the key appears once the file
    // has been registered.
    EXPECT_FALSE(defaults.hasKey("NotificationsMinutesBefore"));
    ASSERT_TRUE(defaults.registerDefaultsFromFile(*file));
    EXPECT_EQ(defaults.integerForKey("NotificationsMinutesBefore"), 15);
    ASSERT_TRUE(defaults.setInteger("NotificationsMinutesBefore", -1));
    EXPECT_EQ(defaults.integerForKey("NotificationsMinutesBefore"), -1);

    for (const char* text : {"[1, 2]", "{ not json", ""}) {
        // The text lengths 6, 10 and 0 give each bad file a name of its own.
        std::string bad = folder.path() + "/defaults-" + std::to_string(std::strlen(text)) + ".json";
        std::ofstream(bad) << text;
        EXPECT_FALSE(defaults.registerDefaultsFromFile(bad)) << text;
    }
    EXPECT_FALSE(defaults.registerDefaultsFromFile("/nonexistent/Defaults.json"));
}

TEST_F(UserDefaultsTest, TheFileIsPrivateAndKeepsTypedValuesAcrossSuites)
{
    {
        UserDefaults defaults("standard");
        ASSERT_TRUE(defaults.setBool("on", true));
        ASSERT_TRUE(defaults.setInteger("count", -7));
        ASSERT_TRUE(defaults.setDouble("ratio", 0.25));
        // Set and removed again, to show that the removal reaches the file too and the key does
        // not return on the next read.
        ASSERT_TRUE(defaults.setString("gone", "x"));
        ASSERT_TRUE(defaults.removeKey("gone"));
        // The same key with the opposite value in another suite shows that suites do not share
        // entries. The text "no" reads as false.
        UserDefaults shared("shared");
        ASSERT_TRUE(shared.setString("on", "no"));
    }
    struct stat st{};
    ASSERT_EQ(stat(suiteFile("standard").c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    UserDefaults defaults("standard");
    EXPECT_TRUE(defaults.boolForKey("on"));
    EXPECT_EQ(defaults.integerForKey("count"), -7);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("ratio"), 0.25);
    EXPECT_FALSE(defaults.hasKey("gone"));
    EXPECT_FALSE(UserDefaults("shared").boolForKey("on"));
}

TEST_F(UserDefaultsTest, ACorruptFileIsReportedMovedAsideAndReplaced)
{
    {
        // This second suite is the control: the damage to the other file must leave it as it is.
        UserDefaults shared("shared");
        ASSERT_TRUE(shared.setString("kept", "yes"));
        UserDefaults defaults("standard");
        ASSERT_TRUE(defaults.setString("lost", "x"));
    }
    // Replaces the valid file with JSON that breaks off after the colon. The stream closes at the
    // end of the statement, before the suite is read.
    std::ofstream(suiteFile("standard"), std::ios::trunc) << "{\"lost\": ";
    Platform::setProcessArguments({"-fromArgument", "1"});

    UserDefaults defaults("standard");
    EXPECT_NE(defaults.loadError(), "");
    // The damaged bytes are moved as they were, so whatever they held can still be recovered by
    // hand.
    EXPECT_EQ(readFile(suiteFile("standard") + ".corrupt"), "{\"lost\": ");
    EXPECT_FALSE(defaults.hasKey("lost"));
    // Arguments do not depend on the file and still answer when it could not be read.
    EXPECT_TRUE(defaults.boolForKey("fromArgument"));
    ASSERT_TRUE(defaults.setString("fresh", "value"));

    // A new object reads without an error, so the write above left a complete, valid file in place
    // of the damaged one.
    UserDefaults reread("standard");
    EXPECT_EQ(reread.loadError(), "");
    EXPECT_EQ(reread.stringForKey("fresh"), "value");
    EXPECT_EQ(UserDefaults("shared").stringForKey("kept"), "yes");
}

// Each corrupt file is kept beside the others; a file nested too deep for
// the writer is corrupt like any other, and the suite can still be written.
TEST_F(UserDefaultsTest, EachCorruptFileIsKeptAndDeepNestingIsRefused)
{
    // An object holding 100,000 arrays inside one another; the brackets balance, so the depth
    // alone is the reason to refuse it.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string files[] = {"{\"first\": ", deep, "not json"};
    // Called for its effect: the stream below cannot create a missing folder.
    Platform::configurationDirectory();
    for (const std::string& text : files) {
        // Overwrites the valid file that setString wrote in the round before, so each round moves
        // aside exactly one damaged text.
        std::ofstream(suiteFile("standard"), std::ios::trunc) << text;
        UserDefaults defaults("standard");
        EXPECT_NE(defaults.loadError().find("moved to"), std::string::npos) << defaults.loadError();
        // Nothing of a refused file may be kept, not even a key that was read before the nesting
        // became too deep.
        EXPECT_FALSE(defaults.hasKey("a"));
        EXPECT_TRUE(defaults.setString("written", "yes"));
    }
    // Compared whole, not printed: one of them is 200,000 characters.
    EXPECT_TRUE(readFile(suiteFile("standard") + ".corrupt") == files[0]);
    // The first file takes the plain suffix and later ones count on from 2, so an earlier copy is
    // never overwritten.
    EXPECT_TRUE(readFile(suiteFile("standard") + ".corrupt-2") == files[1]);
    EXPECT_TRUE(readFile(suiteFile("standard") + ".corrupt-3") == files[2]);
    EXPECT_EQ(UserDefaults("standard").stringForKey("written"), "yes");
}

// Something other than a file at the settings path: the start neither
// blocks (a FIFO without a writer) nor ends; the suite starts empty.
TEST_F(UserDefaultsTest, AFIFOOrAFolderAsTheFileIsReportedWithoutBlocking)
{
    for (bool fifo : {true, false}) {
        std::string path = suiteFile(fifo ? "fifo" : "folder");
        Platform::configurationDirectory();
        ASSERT_EQ(fifo ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
        // If opening the FIFO waited for a writer, the test would hang here and not fail.
        UserDefaults defaults(fifo ? "fifo" : "folder");
        EXPECT_NE(defaults.loadError().find(path), std::string::npos) << defaults.loadError();
        EXPECT_NE(defaults.loadError().find(fifo ? "not a regular file" : "is a folder"), std::string::npos)
            << defaults.loadError();
        EXPECT_FALSE(defaults.hasKey("x"));
    }
}

// Numbers out of an integer's range read as its nearest end; text that is
// no finite number reads as 0.
TEST_F(UserDefaultsTest, IntegersOutOfRangeAreClamped)
{
    Platform::configurationDirectory();
    // Written directly, because the setters could not produce some of these, such as an integer
    // beyond the signed range.
    std::ofstream(suiteFile("standard")) << R"({"nan": "nan", "inf": "-inf", "big": 1e300, "small": -1e300,
        "bigText": "1e300", "unsigned": 18446744073709551615, "plain": 42, "edge": -9223372036854775808})";
    UserDefaults defaults("standard");
    ASSERT_EQ(defaults.loadError(), "");
    // The texts "nan" and "-inf" are not finite and give 0, so "-inf" is not clamped to the lower
    // end. 1e300 is clamped whether it is a number or a text. 18446744073709551615 is 2^64 - 1 and
    // becomes INT64_MAX; a plain cast would give -1. "edge" is exactly INT64_MIN and stays as it
    // is.
    struct Case {
        const char* key;
        int64_t integer;
    } cases[] = {{"nan", 0},
                 {"inf", 0},
                 {"big", INT64_MAX},
                 {"small", INT64_MIN},
                 {"bigText", INT64_MAX},
                 {"unsigned", INT64_MAX},
                 {"plain", 42},
                 {"edge", INT64_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(defaults.integerForKey(c.key), c.integer) << c.key;
    // The other getters treat this text the same way: neither true nor a NaN that would spread
    // through later sums.
    EXPECT_FALSE(defaults.boolForKey("nan"));
    EXPECT_EQ(defaults.doubleForKey("nan"), 0);
}

TEST(PluralText, PicksTheLanguagesFormAndFallsBackToOther)
{
    setenv("LANGUAGE", "en", 1);
    EXPECT_EQ(Platform::pluralCategory("en", 1), "one");
    EXPECT_EQ(Platform::pluralCategory("en", 2), "other");
    EXPECT_EQ(Platform::pluralCategory("pl", 5), "many");
    std::string resources = Platform::bundleResourceDirectory();
    // The lookup picks the form but does not fill in the number: the result still contains %d for
    // the caller to format.
    EXPECT_EQ(Platform::localizedPluralText(resources, "Localizable", u"Due in %d day(s)", 1), u"Due in %d day");
    // In English, 0 takes the "other" form, as 2 does.
    EXPECT_EQ(Platform::localizedPluralText(resources, "Localizable", u"Due in %d day(s)", 0), u"Due in %d days");
    // Without an entry there is no text at all; the key is not handed back in its place.
    EXPECT_EQ(Platform::localizedPluralText(resources, "Localizable", u"no such key", 3), std::nullopt);
}

} // namespace
