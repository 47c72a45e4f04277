/*
 * Checks the parsing of strings files, the order of languages taken from the environment, and the
 * lookup that joins the two. A lookup goes through the preferred languages in turn and takes the
 * first table that has the key, so its result depends on process-wide variables. The tests that
 * rely on them therefore set all four through a guard object that puts the old values back at the
 * end of its scope.
 */
#include "Platform/Core/StringsTable.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Platform;

namespace {

// Sets the locale variables for one test and restores them after.
class LocaleEnvironment {
public:
    // A null pointer unsets a variable while "" sets it to empty; the language cases use both.
    LocaleEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
    {
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        for (auto& [name, value] : _saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void set(const char* name, const char* value)
    {
        // The old value is copied before the variable changes, since the pointer from getenv may
        // not survive the setenv below.
        const char* old = std::getenv(name);
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional stands for a variable that was not set, so the destructor unsets it again
    // and does not leave it empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

const std::string kResources = QuilloryTest::fixturesFolder() + "/strings";

} // namespace

TEST(StringsTable, ParsesEntriesEscapesAndComments)
{
    // Four entries: a plain one, one with escapes in key and value, a key without quotes, and a
    // key without a value, which stands for itself.
    auto table = parseStringsFile("/* c */ \"a\" = \"1\"; // line\n\"b\\\"q\" = \"x\\ny\\U263A\";\n"
                                  "bare = \"v\"; \"same\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 4u);
    EXPECT_EQ(table->at(u"a"), u"1");
    EXPECT_EQ(table->at(u"b\"q"), u"x\ny\u263A");
    EXPECT_EQ(table->at(u"bare"), u"v");
    EXPECT_EQ(table->at(u"same"), u"same");
}

TEST(StringsTable, RefusesBrokenFiles)
{
    // In turn: no closing semicolon, no equals sign, an open string, an open comment, and no
    // value. An empty text is different: it parses as a table without entries.
    for (const char* text : {"\"a\" = \"1\"", "\"a\" \"1\";", "\"a\" = \"1;", "/* open", "\"a\" = ;"})
        EXPECT_FALSE(parseStringsFile(text)) << text;
    EXPECT_TRUE(parseStringsFile(""));
}

TEST(StringsTable, PreferredLanguagesFollowTheEnvironment)
{
    // LC_ALL wins over LC_MESSAGES, and that over LANG; the losers add nothing. The languages in
    // LANGUAGE go in front of the locale and do not replace it. A locale is tried as written
    // without its ".UTF-8" or "@euro", then with a hyphen, then as the bare language: de_DE,
    // de-DE, de. "C" and empty values add no language, which leaves "en" and "Base".
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE", "de-DE", "de", "en", "Base"}},
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8", {"fr", "de", "de_DE", "de-DE", "en", "Base"}},
        {nullptr, "pt_BR.UTF-8", "de_DE", "fr_FR", {"pt_BR", "pt-BR", "pt", "en", "Base"}},
        {nullptr, nullptr, "sv_SE@euro", "fr_FR", {"sv_SE", "sv-SE", "sv", "en", "Base"}},
        {nullptr, "C", nullptr, nullptr, {"en", "Base"}},
        {"", "", "", "", {"en", "Base"}},
    };
    for (const Case& c : cases) {
        LocaleEnvironment env(c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(preferredLanguages(), c.expected) << (c.lang ? c.lang : "");
    }
}

TEST(StringsTable, LooksUpThroughTheLanguagesAndFallsBack)
{
    {
        LocaleEnvironment env(nullptr, nullptr, nullptr, "de_AT.UTF-8");
        EXPECT_EQ(localizedText(kResources, "Localizable", u"UntitledTask"), u"Unbenannte Aufgabe");
        EXPECT_EQ(localizedText(kResources, "Localizable", u"Quoted"), u"Sag \"Hallo\"\n\u00e4");
        // The fallback works key by key: a key that the German table lacks is still found in the
        // English one.
        EXPECT_EQ(localizedText(kResources, "Localizable", u"OnlyEnglish"), u"Only in English");
        EXPECT_EQ(localizedText(kResources, "Localizable", u"Missing"), std::nullopt);
        EXPECT_EQ(localizedText(kResources, "Other", u"UntitledTask"), std::nullopt);
        // A table is given by name, not by path, so a name that climbs out of the language folder
        // finds nothing.
        EXPECT_EQ(localizedText(kResources, "../en.lproj/Localizable", u"UntitledTask"), std::nullopt);
    }
    {
        LocaleEnvironment env(nullptr, nullptr, nullptr, "pt_BR.UTF-8");
        EXPECT_EQ(localizedText(kResources, "Localizable", u"UntitledTask"), u"Tarefa sem t\u00edtulo");
    }
}
