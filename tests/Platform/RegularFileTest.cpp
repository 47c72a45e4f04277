// Files from outside read only when they are regular files: a FIFO without
// a writer, a folder or a missing path at any reader's path gives that
// reader's failure with a message naming the path, at once.

#include "Foundation/String.h"
#include "Foundation/XMLTree.h"
#include "Platform/Core/RegularFile.h"
#include "Platform/Core/StringsTable.h"
#include "Platform/Core/XMLDocument.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

using Platform::FileReadError;

// The name serves twice: it picks what make() creates and is the file name in the temporary
// folder. The message is the part of the error text that follows the path.
struct Fixture {
    const char* name;
    FileReadError error;
    const char* message;
};

const Fixture kFixtures[] = {
    {"fifo", FileReadError::NotRegular, "is not a regular file"},
    {"folder", FileReadError::NotRegular, "is a folder"},
    {"missing", FileReadError::Missing, "cannot be opened"},
};

// The fixture at <folder>/<name>, made; a regular "file" beside them.
std::string make(const DatabaseTest::TempFolder& folder, const std::string& name)
{
    std::string path = folder.file(name);
    // A name that matches neither branch creates nothing, so "missing" yields a path with nothing
    // at it.
    if (name == "fifo")
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (name == "folder")
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    return path;
}

TEST(RegularFile, EveryReaderRefusesWhatIsNoRegularFileAtOnce)
{
    DatabaseTest::TempFolder folder;
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        std::string path = make(folder, fixture.name);
        // Filled beforehand, so that the check for "" below proves that a failed read empties the
        // caller's string and does not just leave it alone.
        std::string bytes = "left";
        Platform::FileRead read = Platform::readRegularFile(path, bytes);
        EXPECT_EQ(read.error, fixture.error);
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(read.message.rfind(path + ": ", 0), 0u) << read.message;
        EXPECT_NE(read.message.find(fixture.message), std::string::npos) << read.message;
        EXPECT_EQ(bytes, "");

        Platform::XMLDocument document;
        EXPECT_FALSE(document.parseFile(path));
        // Both XML readers must pass on the message of readRegularFile word for word; the string
        // reader has no message and answers with null.
        EXPECT_EQ(document.errorMessage(), read.message);
        auto tree = ZFoundation::adopt(new ZFoundation::XMLTree());
        auto pathString = ZFoundation::adopt(ZFoundation::String::fromUTF8(path));
        tree->loadXMLTree(pathString.get());
        EXPECT_EQ(tree->root(), nullptr);
        EXPECT_EQ(tree->errorMessage(), read.message);
        EXPECT_EQ(ZFoundation::String::initWithContentsOfFile(pathString.get()), nullptr);
    }
}

TEST(RegularFile, AStringsTableAtAFIFOOrFolderIsNoTable)
{
    DatabaseTest::TempFolder folder;
    ASSERT_EQ(mkdir(folder.file("en.lproj").c_str(), 0700), 0);
    make(folder, "en.lproj/fifo.strings");
    make(folder, "en.lproj/folder.strings");
    // The temporary stream is destroyed at the end of the statement, so the table is written out
    // and closed before it is looked up.
    std::ofstream(folder.file("en.lproj/plain.strings")) << "\"key\" = \"value\";\n";
    setenv("LANGUAGE", "en", 1);
    for (const char* table : {"fifo", "folder"})
        EXPECT_EQ(Platform::localizedText(folder.path(), table, u"key"), std::nullopt) << table;
    // A regular table in the same folder gives its value, which shows that the language setting
    // and the folder layout lead to en.lproj.
    EXPECT_EQ(Platform::localizedText(folder.path(), "plain", u"key"), u"value");
}

TEST(RegularFile, ALargerFileThanAllowedIsRefusedWhole)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("file");
    std::ofstream(path) << std::string(100, 'x');
    std::string bytes;
    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
    EXPECT_TRUE(Platform::readRegularFile(path, bytes, 100));
    EXPECT_EQ(bytes.size(), 100u);
    Platform::FileRead read = Platform::readRegularFile(path, bytes, 99);
    EXPECT_EQ(read.error, FileReadError::TooLarge);
    // The string still held the 100 bytes of the first read. The refusal clears them and does not
    // hand out the first 99.
    EXPECT_EQ(bytes, "");
}

} // namespace
