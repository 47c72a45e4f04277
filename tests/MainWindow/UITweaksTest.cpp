// Tweaks read from the launch arguments before the user defaults, with the
// platform's Boolean reading of text.
#include "Components/MainWindow/UITweaks.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/TextBoolValue.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FacadeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class UITweaksTest : public ::testing::Test {
protected:
    // The arguments are emptied before the defaults are reset, so defaults opened by a later test
    // do not see this test's arguments.
    void TearDown() override
    {
        Platform::setProcessArguments({});
        Platform::UserDefaults::resetShared();
    }
    // Arguments are read by the defaults when they open, so set both afresh.
    void launch(std::vector<std::string> arguments)
    {
        Platform::setProcessArguments(std::move(arguments));
        Platform::UserDefaults::resetShared();
    }
    // Lives until the fixture is destroyed, which is after TearDown has run, so it still holds
    // during the last reset.
    FacadeTest::DefaultDatabaseScope settings;
};

} // namespace

TEST_F(UITweaksTest, TheArgumentPairBeatsTheDefaults)
{
    const std::string flag = std::string("-") + kTweakKeyShowDebugMenu;
    struct Case {
        std::vector<std::string> arguments;
        std::optional<bool> stored; // the defaults' Boolean, if any
        bool on;
        const char* why;
    };
    // Rows two and three store true and expect false, so the stored value cannot be what answered.
    // In the row with the flag given twice, NO from the first pair is taken and YES is never
    // reached.
    const Case cases[] = {
        {{flag, "YES"}, std::nullopt, true, "argument on"},
        {{flag, "NO"}, true, false, "the argument wins over the defaults"},
        {{"-other", "1", flag}, true, false, "the flag last has no value, and the defaults are not asked"},
        {{}, true, true, "no argument: the defaults"},
        {{}, false, false, "no argument: the defaults say off"},
        {{}, std::nullopt, false, "nothing anywhere"},
        {{flag + "X", "YES"}, std::nullopt, false, "a longer argument is another flag"},
        {{flag, "NO", flag, "YES"}, std::nullopt, false, "the first occurrence counts"},
        {{flag, "-kTweakKeyDisableAnalytics", "YES"}, std::nullopt, false, "a following flag is the value"},
        {{"-KTWEAKKEYSHOWDEBUGMENU", "YES"}, std::nullopt, false, "case counts"},
    };
    for (const Case& c : cases) {
        launch(c.arguments);
        // The value is set after launch, which resets the shared defaults. The key is removed when
        // a row stores nothing, so that an earlier row's value cannot answer for it.
        if (c.stored)
            Platform::UserDefaults::standard().setBool(kTweakKeyShowDebugMenu, *c.stored);
        else
            Platform::UserDefaults::standard().removeKey(kTweakKeyShowDebugMenu);
        EXPECT_EQ(UITweaks::boolValue(kTweakKeyShowDebugMenu), c.on) << c.why;
    }
}

TEST_F(UITweaksTest, TextReadsAsTheBooleanThePlatformWould)
{
    struct Case {
        const char16_t* text;
        bool value;
    };
    // One rule fits these rows: skip leading blanks, then a sign and zeros, and look at the next
    // character. Y, T or a digit from 1 to 9 means true, in either case. So 007 reaches 7 and is
    // true, 000 runs out and is false, and 0.5 stops at the point and is false.
    const Case cases[] = {
        {u"YES", true}, {u"yes", true}, {u"1", true}, {u"true", true}, {u"T", true}, {u"  y", true},
        {u"007", true}, {u"+5", true}, {u"-1", true},
        {u"no", false}, {u"NO", false}, {u"0", false}, {u"false", false}, {u"", false},
        {u"-kTweakKeyDisableAnalytics", false}, {u"000", false}, {u"0.5", false}, {u" ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::textBoolValue(c.text), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));

    // The same reading through a tweak given as arguments.
    launch({std::string("-") + kTweakKeyDisableAnalytics, "true"});
    EXPECT_TRUE(UITweaks::boolValue(kTweakKeyDisableAnalytics));
    launch({std::string("-") + kTweakKeyDisableAnalytics, ""});
    EXPECT_FALSE(UITweaks::boolValue(kTweakKeyDisableAnalytics));
}

TEST_F(UITweaksTest, ValuesOfTheDefaultsKeepTheirKind)
{
    launch({});
    // Taken after launch, which resets the shared object, and not used again after the second
    // launch below.
    auto& defaults = Platform::UserDefaults::standard();
    defaults.setInteger(kTweakKeyTagIndicatorHighlightMode, 2);
    defaults.setString(kTweakKeyMockVersionForUpdateCheck, "2.4.1");
    defaults.setDouble(kTweakDisableIntroAnimation, 0.0);

    auto mode = UITweaks::tweakValue(kTweakKeyTagIndicatorHighlightMode);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->kind, UITweaks::Value::Kind::Number);
    EXPECT_EQ(mode->number, 2);
    // Numbers read as true unless they are zero: 2 is true here and the stored 0.0 is false
    // further down.
    EXPECT_TRUE(UITweaks::boolValue(kTweakKeyTagIndicatorHighlightMode));
    EXPECT_FALSE(UITweaks::textValue(kTweakKeyTagIndicatorHighlightMode)) << "a number is no text";

    EXPECT_EQ(UITweaks::textValue(kTweakKeyMockVersionForUpdateCheck), u"2.4.1");
    EXPECT_FALSE(UITweaks::boolValue(kTweakDisableIntroAnimation));

    // An argument is always text, read afresh each time.
    launch({std::string("-") + kTweakKeyTagIndicatorHighlightMode, "3"});
    // The key that gave no text while it held a number now gives some, because the answer comes
    // from the argument.
    EXPECT_EQ(UITweaks::textValue(kTweakKeyTagIndicatorHighlightMode), u"3");
}
