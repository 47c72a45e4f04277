// Contacts from a folder of vCard files: the fields read, the cards and
// files skipped, and the folder read again after a change.

#include "Model/Bridging/ContactUtilities.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Services/VCardContactsProvider.h"
#include "Platform/Services/VCardParser.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

namespace {

const char* AdaCard = "BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "UID:ada-1\r\n"
                      "FN:Ada King\\, Countess\r\n"
                      "N:King;Ada;;Lady;\r\n"
                      "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n"
                      "END:VCARD\r\n";

TEST(VCardParser, ReadsTheFieldsOfThreeAndFour)
{
    std::string text = std::string(AdaCard) +
                       // 4.0, lower-case names, a group, a folded N and no FN.
                       "begin:vcard\nversion:4.0\nuid:urn:uuid:0b6e\nitem1.N:Hop\n per;Grace;;;\nEND:VCARD\n";
    VCardParseResult result = VCardParser::parse(text);
    // The streamed text is evaluated only when the check fails, so an empty list is never indexed
    // here.
    EXPECT_TRUE(result.problems.empty()) << result.problems[0];
    ASSERT_EQ(result.contacts.size(), 2u);
    EXPECT_EQ(result.contacts[0].identifier, "ada-1");
    EXPECT_EQ(result.contacts[0].fullName, u"Ada King, Countess");
    EXPECT_EQ(result.contacts[0].familyName, u"King");
    EXPECT_EQ(result.contacts[0].givenName, u"Ada");
    EXPECT_EQ(result.contacts[1].identifier, "urn:uuid:0b6e");
    // Unfolding removes the line break and the one space after it, so "Hop" and "per" join without
    // a gap.
    EXPECT_EQ(result.contacts[1].familyName, u"Hopper");
    // With no FN the name is built from the given and family parts. The other card has both, and
    // there FN wins, since its N holds no "Countess".
    EXPECT_EQ(ContactUtilities::formattedFullName(result.contacts[1]), u"Grace Hopper");
    EXPECT_EQ(ContactUtilities::formattedFullName(result.contacts[0]), u"Ada King, Countess");
}

TEST(VCardParser, BadCardsAreSkippedAndTheRestRead)
{
    struct Case {
        const char* name;
        std::string card;
        // A fragment to find in the reported problem, not the whole message.
        const char* problem;
    };
    // One byte over the limit, the shortest value that is too long.
    std::string longName(VCardParser::MaximumValueBytes + 1, 'x');
    const Case cases[] = {
        {"no END before the next card", "BEGIN:VCARD\nVERSION:3.0\nUID:a\nFN:A\n", "a card inside a card"},
        {"no UID", "BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n", "no UID"},
        {"old version", "BEGIN:VCARD\nVERSION:2.1\nUID:a\nFN:A\nEND:VCARD\n", "unsupported VERSION 2.1"},
        {"no version", "BEGIN:VCARD\nUID:a\nFN:A\nEND:VCARD\n", "no VERSION"},
        {"no name", "BEGIN:VCARD\nVERSION:3.0\nUID:a\nEND:VCARD\n", "no name"},
        {"not a property", "BEGIN:VCARD\nVERSION:3.0\nUID:a\nFN:A\ngarbage\nEND:VCARD\n", "is not a property"},
        {"nested", "BEGIN:VCARD\nVERSION:3.0\nBEGIN:VCARD\nUID:a\nFN:A\nEND:VCARD\n", "a card inside a card"},
        {"long name", "BEGIN:VCARD\nVERSION:3.0\nUID:a\nFN:" + longName + "\nEND:VCARD\n", "FN is too long"},
        {"bad UTF-8", "BEGIN:VCARD\nVERSION:3.0\nUID:a\nFN:\xC3\x28\nEND:VCARD\n", "FN is not UTF-8"},
    };
    const std::string grace = "BEGIN:VCARD\nVERSION:4.0\nUID:grace\nFN:Grace\nEND:VCARD\n";
    for (const Case& c : cases) {
        // Each bad card sits between two good ones, so the checks show both that earlier contacts
        // survive and that reading resumes afterwards.
        VCardParseResult result = VCardParser::parse(AdaCard + c.card + grace);
        ASSERT_EQ(result.problems.size(), 1u) << c.name;
        EXPECT_NE(result.problems[0].find(c.problem), std::string::npos) << c.name << ": " << result.problems[0];
        EXPECT_NE(result.problems[0].find("card at line 8"), std::string::npos) << c.name << ": " << result.problems[0];
        // A card left open swallows the next one; otherwise reading goes on.
        bool swallows = c.name == std::string("no END before the next card");
        ASSERT_EQ(result.contacts.size(), swallows ? 1u : 2u) << c.name;
        EXPECT_EQ(result.contacts[0].identifier, "ada-1") << c.name;
        if (!swallows) {
            EXPECT_EQ(result.contacts[1].identifier, "grace") << c.name;
        }
    }
    // Here the text ends inside a card, so the problem can only be found at the end of input; the
    // finished card before it is still returned.
    VCardParseResult open = VCardParser::parse(std::string(AdaCard) + "BEGIN:VCARD\nVERSION:3.0\nUID:a\n");
    ASSERT_EQ(open.problems.size(), 1u);
    EXPECT_NE(open.problems[0].find("no END"), std::string::npos);
    EXPECT_EQ(open.contacts.size(), 1u);
}

TEST(VCardParser, LargeUnknownPropertiesAndStrayLinesDoNotSpoilACard)
{
    // Four times the limit that refuses an FN, yet the card must be kept, because the photo is not
    // one of the fields read.
    std::string photo(VCardParser::MaximumValueBytes * 4, 'A');
    // The two lines before BEGIN are reported together as one problem. The NOTE has a colon inside
    // a quoted parameter, which must not upset the reading of the FN after it.
    std::string text = "stray\nlines\nBEGIN:VCARD\nVERSION:3.0\nUID:p\nPHOTO;ENCODING=b:" + photo +
                       "\nNOTE;X-Q=\"a:b\":text\nFN:Pic\nEND:VCARD\n";
    VCardParseResult result = VCardParser::parse(text);
    ASSERT_EQ(result.contacts.size(), 1u);
    EXPECT_EQ(result.contacts[0].fullName, u"Pic");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("2 lines outside"), std::string::npos) << result.problems[0];
}

class VCardFolder : public ::testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // provider looks. Opening it truncates, so writing to the same name again replaces the file.
    // Binary mode leaves the line endings as given.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }

    DatabaseTest::TempFolder folder;
};

TEST_F(VCardFolder, ReadsGoodCardsAndSkipsMalformedAndOversizedFiles)
{
    write("ada.vcf", AdaCard);
    write("broken.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Nobody\nEND:VCARD\n");
    write("huge.vcf", std::string(VCardContactsProvider::MaximumFileBytes + 1, 'x'));
    // A valid card under another extension yields neither a contact nor a problem, which is why
    // both counts below are two.
    write("notes.txt", "BEGIN:VCARD\nVERSION:3.0\nUID:txt\nFN:T\nEND:VCARD\n");
    write("grace.vcard", "BEGIN:VCARD\nVERSION:4.0\nUID:grace\nFN:Grace Hopper\nEND:VCARD\n");
    VCardContactsProvider provider(folder.path());
    EXPECT_TRUE(provider.hasAccess());
    ASSERT_EQ(provider.contacts().size(), 2u);
    EXPECT_EQ(provider.contactWithIdentifier("ada-1")->givenName, u"Ada");
    EXPECT_EQ(provider.contactWithIdentifier("grace")->fullName, u"Grace Hopper");
    EXPECT_FALSE(provider.contactWithIdentifier("txt"));
    EXPECT_FALSE(provider.contactWithIdentifier(""));
    ASSERT_EQ(provider.problems().size(), 2u);
    // The provider puts the file name before the parser's message, and the line is counted within
    // that file.
    EXPECT_NE(provider.problems()[0].find("broken.vcf: card at line 1: no UID"), std::string::npos);
    EXPECT_NE(provider.problems()[1].find("huge.vcf: larger than"), std::string::npos);
}

TEST_F(VCardFolder, ChangedFilesAreReadAgain)
{
    write("people.vcf", AdaCard);
    VCardContactsProvider provider(folder.path());
    ASSERT_TRUE(provider.contactWithIdentifier("ada-1"));
    // The new text also differs in length from the old, so the change can be told even if both
    // writes get the same modification time.
    write("people.vcf", "BEGIN:VCARD\nVERSION:3.0\nUID:ada-1\nFN:Ada Lovelace and more\nEND:VCARD\n");
    // No reload is asked for: the lookup itself has to notice the change, and likewise the removal
    // below.
    EXPECT_EQ(provider.contactWithIdentifier("ada-1")->fullName, u"Ada Lovelace and more");
    std::filesystem::remove(folder.file("people.vcf"));
    EXPECT_FALSE(provider.contactWithIdentifier("ada-1"));
}

TEST_F(VCardFolder, AnUnreadableFolderIsToldOnceUntilItCanBeReadAgain)
{
    VCardContactsProvider provider(folder.file("absent"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(provider.hasAccess());
    EXPECT_TRUE(provider.allContacts().empty());
    for (int keystroke = 0; keystroke < 5; ++keystroke)
        EXPECT_FALSE(provider.hasAccess());
    std::string told = testing::internal::GetCapturedStderr();
    // Seven calls were made since the capture began, two before the loop and five in it, and
    // together they may write just one line.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(folder.file("absent") + " cannot be read"), std::string::npos) << told;

    std::filesystem::create_directory(folder.file("absent"));
    std::ofstream(folder.file("absent") + "/ada.vcf", std::ios::binary) << AdaCard;
    // This capture spans the recovery and the second failure. The successful reads must write
    // nothing, and the two failed ones a single line between them.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(provider.hasAccess());
    ASSERT_EQ(provider.allContacts().size(), 1u);
    std::filesystem::remove_all(folder.file("absent"));
    EXPECT_FALSE(provider.hasAccess());
    EXPECT_FALSE(provider.hasAccess());
    told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "told again once it broke again: " << told;
}

TEST(VCardFolderSetting, SettingNamesTheFolderElseDataHome)
{
    DatabaseTest::TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_DATA_HOME", "/data/home", 1);
    // Reset before the first check and again at the end, so that settings do not carry over from
    // or into other tests.
    Platform::UserDefaults::resetShared();
    EXPECT_EQ(VCardContactsProvider::defaultFolder(), "/data/home/contacts");
    // XDG_DATA_HOME is still set, so this shows that the setting takes precedence. Its path is
    // used as written, with no "contacts" added.
    Platform::UserDefaults::standard().setString(VCardContactsProvider::FolderKey, "/elsewhere/cards");
    EXPECT_EQ(VCardContactsProvider::defaultFolder(), "/elsewhere/cards");
    Platform::UserDefaults::resetShared();
}

} // namespace
