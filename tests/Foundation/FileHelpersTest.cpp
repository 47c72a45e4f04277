/*
 * Checks path operations on strings, file management on real files under a temporary folder, the
 * fallback of localized lookups, and regular expression matching. Failures come back as false,
 * null, the key itself or an empty list. The create, copy and remove steps build on one another,
 * so their order matters.
 */
#include "Foundation/FileManager.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/RegularExpression.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ZFoundation;
using QuilloryTest::str;
using QuilloryTest::utf8;

TEST(StringPaths, OperationsFollowThePlatformExamples)
{
    // A trailing slash doesn't count as a component, so /tmp/lock/ ends in lock and loses the
    // slash when an extension is added. The root stays itself, and a lone name leaves an empty
    // folder part. Just the last dot starts an extension, so scratch..tiff keeps one dot, while a
    // name whose single dot comes first, such as .hidden, has none.
    struct Case {
        const char* path;
        const char *last, *deletingLast, *deletingExtension, *appendingTiff;
    } cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "/tmp", "/tmp/scratch", "/tmp/scratch.tiff.tiff"},
        {"/tmp/scratch", "scratch", "/tmp", "/tmp/scratch", "/tmp/scratch.tiff"},
        {"/tmp/lock/", "lock", "/tmp", "/tmp/lock", "/tmp/lock.tiff"},
        {"/tmp/", "tmp", "/", "/tmp", "/tmp.tiff"},
        {"/", "/", "/", "/", "/.tiff"},
        {"scratch.tiff", "scratch.tiff", "", "scratch", "scratch.tiff.tiff"},
        {"scratch..tiff", "scratch..tiff", "", "scratch.", "scratch..tiff.tiff"},
        {"/dir.d/.hidden", ".hidden", "/dir.d", "/dir.d/.hidden", "/dir.d/.hidden.tiff"},
        {"", "", "", "", ".tiff"},
    };
    auto tiff = str("tiff");
    for (const Case& c : cases) {
        auto path = str(c.path);
        EXPECT_EQ(utf8(adopt(path->lastPathComponent())), c.last) << c.path;
        EXPECT_EQ(utf8(adopt(path->stringByDeletingLastPathComponent())), c.deletingLast) << c.path;
        EXPECT_EQ(utf8(adopt(path->stringByDeletingPathExtension())), c.deletingExtension) << c.path;
        EXPECT_EQ(utf8(adopt(path->stringByAppendingPathExtension(tiff.get()))), c.appendingTiff) << c.path;
    }
    EXPECT_EQ(utf8(adopt(str("data")->stringByAppendingPathExtension(str("sqlite").get()))), "data.sqlite");
}

TEST(StringPaths, JoinPathDoesNotNormalise)
{
    // One slash goes between the parts whatever they hold, so a/ and b give two.
    EXPECT_EQ(utf8(adopt(joinPath(str("a").get(), str("b").get()))), "a/b");
    EXPECT_EQ(utf8(adopt(joinPath(str("a/").get(), str("b").get()))), "a//b");
}

TEST(FileManager, CreatesCopiesAndRemovesItems)
{
    auto tmp = adopt(FileManager::temporaryDirectory());
    ASSERT_TRUE(tmp);
    auto folder = adopt(joinPath(tmp.get(), str("files").get()));
    auto nested = adopt(joinPath(folder.get(), str("a/b").get()));
    EXPECT_FALSE(FileManager::createDirectory(nested.get())); // no intermediate folders
    EXPECT_TRUE(FileManager::createDirectory(folder.get()));
    EXPECT_FALSE(FileManager::createDirectory(folder.get()));
    // The same flag is passed for the folder and then the file, so the second call has to write
    // false over the earlier true.
    bool isDirectory = false;
    EXPECT_TRUE(FileManager::fileExists(folder.get(), &isDirectory));
    EXPECT_TRUE(isDirectory);

    auto file = adopt(joinPath(folder.get(), str("x.txt").get()));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(file->utf8()) << "h\xC3\xA9llo";
    EXPECT_TRUE(FileManager::fileExists(file.get(), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(utf8(adopt(String::initWithContentsOfFile(file.get()))), "h\xC3\xA9llo");

    auto copy = adopt(joinPath(folder.get(), str("y.txt").get()));
    EXPECT_TRUE(FileManager::copyItem(file.get(), copy.get()));
    EXPECT_FALSE(FileManager::copyItem(file.get(), copy.get())); // destination exists
    auto folderCopy = adopt(joinPath(tmp.get(), str("files-copy").get()));
    EXPECT_TRUE(FileManager::copyItem(folder.get(), folderCopy.get()));
    EXPECT_TRUE(FileManager::fileExists(adopt(joinPath(folderCopy.get(), str("y.txt").get())).get()));

    // The folder still holds two files, so removal takes its contents along; a second try finds
    // nothing and answers false.
    EXPECT_TRUE(FileManager::removeItem(folderCopy.get()));
    EXPECT_FALSE(FileManager::removeItem(folderCopy.get()));
    EXPECT_FALSE(FileManager::fileExists(folderCopy.get()));
    EXPECT_TRUE(FileManager::removeItem(folder.get()));
}

TEST(FileManager, UnreadableOrNonUTF8FilesGiveNull)
{
    auto tmp = adopt(FileManager::temporaryDirectory());
    auto bad = adopt(joinPath(tmp.get(), str("latin1.txt").get()));
    // In UTF-8 the byte E9 opens a three-byte sequence, and here the text ends with it. The result
    // is null, not the readable part.
    std::ofstream(bad->utf8()) << "caf\xE9";
    EXPECT_EQ(String::initWithContentsOfFile(bad.get()), nullptr);
    auto missing = adopt(joinPath(tmp.get(), str("missing.txt").get()));
    EXPECT_EQ(String::initWithContentsOfFile(missing.get()), nullptr);
}

TEST(FileManager, BundleAndSupportFolders)
{
    EXPECT_EQ(FileManager::bundleResourcePath(str("nothing").get(), str("model").get()), nullptr);
    EXPECT_EQ(adopt(FileManager::bundleResourcePaths(str("no-such-type").get()))->count(), 0u);
    EXPECT_EQ(FileManager::applicationSupportDirectory(1), nullptr);
    EXPECT_NE(adopt(FileManager::applicationSupportDirectory(0)), nullptr);
    EXPECT_EQ(FileManager::applicationGroupContainerPath(str("../x").get()), nullptr);
}

TEST(LocalizedString, MissingTranslationAnswersTheKey)
{
    EXPECT_EQ(utf8(adopt(localizedString(str("NoSuchKey.Anywhere").get()))), "NoSuchKey.Anywhere");
    EXPECT_EQ(utf8(adopt(localizedString(str("NoSuchKey").get(), str("NoSuchTable").get()))), "NoSuchKey");
    EXPECT_EQ(utf8(adopt(localizedStringForCString("Plain key"))), "Plain key");
}

TEST(RegularExpression, WholeTextMatchesAndLineAnchors)
{
    auto relative = adopt(new RegularExpression("^(?:\\+|\\-)(?:\\d+[ymdHMS])+$"));
    EXPECT_TRUE(relative->isValid());
    EXPECT_TRUE(relative->matchesEntireString(str("+1d2H").get()));
    EXPECT_FALSE(relative->matchesEntireString(str("+1d2H ").get()));
    EXPECT_FALSE(relative->matchesEntireString(str("+1x").get()));
    // The anchors match at line ends, so the first line alone is a match.
    EXPECT_FALSE(relative->matchesEntireString(str("+1d\n+2m").get()));
    auto ranges = std::unique_ptr<VectorFixed<TRange>>(relative->matchRanges(str("+1d\n+2m").get()));
    // The pattern has no capturing groups, so each match adds one range. +2m starts at index 4,
    // after +1d and the line break, and is 3 long.
    ASSERT_EQ(ranges->count(), 2u);
    EXPECT_EQ(ranges->at(1), (TRange{4, 3}));
}

// A pattern that backtracks without end on a text from outside stops at
// the time limit as if it had not matched; a sound one on the same text runs whole.
TEST(RegularExpression, ARunPastItsTimeLimitEndsWithoutAMatch)
{
    // Forty letters can be cut into runs in 2^39 ways, and the final ! makes each one fail, so
    // (a+)+ has them all to try.
    auto text = adopt(String::fromUTF8(std::string(40, 'a') + "!"));
    auto runaway = adopt(new RegularExpression("^(a+)+$"));
    EXPECT_FALSE(runaway->matchesEntireString(text.get()));
    EXPECT_EQ(std::unique_ptr<VectorFixed<TRange>>(runaway->matchRanges(text.get()))->count(), 0u);
    auto sound = adopt(new RegularExpression("a+!"));
    EXPECT_TRUE(sound->matchesEntireString(text.get()));
}

TEST(RegularExpression, MatchRangesListEveryGroupOfEveryMatch)
{
    auto re = adopt(new RegularExpression("(\\d+)([a-z])?"));
    // Each match takes three places, the whole match and its two groups, so group g of match m is
    // at 3 * m + g. A group that took no part still fills its place, which keeps that sum right.
    auto ranges = std::unique_ptr<VectorFixed<TRange>>(re->matchRanges(str("12a 7").get()));
    ASSERT_EQ(ranges->count(), 6u);
    EXPECT_EQ(ranges->at(0), (TRange{0, 3}));
    EXPECT_EQ(ranges->at(1), (TRange{0, 2}));
    EXPECT_EQ(ranges->at(2), (TRange{2, 1}));
    EXPECT_EQ(ranges->at(3), (TRange{4, 1}));
    EXPECT_EQ(ranges->at(4), (TRange{4, 1}));
    EXPECT_EQ(ranges->at(5), TRange{}); // the group took no part

    // A pattern that doesn't compile still gives an object, one that matches nothing, not even its
    // own text.
    auto broken = adopt(new RegularExpression("(unclosed"));
    EXPECT_FALSE(broken->isValid());
    EXPECT_FALSE(broken->matchesEntireString(str("(unclosed").get()));
    EXPECT_EQ(std::unique_ptr<VectorFixed<TRange>>(broken->matchRanges(str("x").get()))->count(), 0u);
}
