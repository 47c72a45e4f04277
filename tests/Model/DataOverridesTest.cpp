// "-DATA" and "-NODATA": which arguments put data overrides in force, and
// the fresh temporary database filled from the given files in order.

#include "Model/Bridging/DataOverrides.h"
#include "Database/DatabaseFiles.h"
#include "support/TaskModelSupport.h"
#include "support/TestPaths.h"

namespace TaskModelTest {

// Turns command-line arguments into an ordered list of import files, then opens managers on
// temporary databases filled from such a list. The table test covers parsing alone; the import
// test parses, opens twice with the same overrides and removes both databases at the end.
TEST(DataOverridesTest, ArgumentsGiveTheFilesInOrder) {
    struct Case {
        std::vector<std::string> arguments;
        bool inForce;
        std::vector<std::string> files;
    };
    // Unknown options such as "-x" are passed over, $(PROJECT_DIR) becomes the folder given as
    // second argument, and a "-DATA" with no file after it still puts the overrides in force with
    // an empty list. Case matters.
    const Case cases[] = {
        {{"quillory"}, false, {}},
        {{"quillory", "-NODATA"}, true, {}},
        {{"quillory", "-DATA", "a.xml", "-x", "-DATA", "$(PROJECT_DIR)/b.xml"},
         true,
         {"a.xml", "/src/Model/b.xml"}},
        {{"quillory", "-DATA"}, true, {}},
        {{"quillory", "-data", "a.xml"}, false, {}},
    };
    for (const Case& c : cases) {
        DataOverrides overrides = DataOverrides::fromArguments(c.arguments, "/src/Model");
        EXPECT_EQ(overrides.inForce, c.inForce) << c.arguments.size();
        EXPECT_EQ(overrides.files, c.files) << c.arguments.size();
    }
}

TEST(DataOverridesTest, EachFileIsImportedIntoAFreshTemporaryDatabase) {
    TestClock clock;
    std::string trip = QuilloryTest::fixturesFolder() + "/import/trip.xml";
    DataOverrides overrides =
        DataOverrides::fromArguments({"quillory", "-DATA", "$(PROJECT_DIR)/trip.xml", "-DATA", trip},
                                     QuilloryTest::fixturesFolder() + "/import");
    auto manager = adopt(overrides.openDataManager());
    ASSERT_NE(manager, nullptr);
    std::string path = manager->database()->path()->utf8();
    auto other = adopt(overrides.openDataManager());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->database()->path()->utf8(), path);
    EXPECT_EQ(path.substr(path.size() - 7), ".sqlite");
    // The same file is named twice, so its list appears twice, the second import placed after the
    // first, and the 12 tasks are 6 from each import.
    EXPECT_EQ(
        DatabaseTest::dump(manager->database(), "SELECT title, orderWeight FROM lists ORDER BY orderWeight"),
        "Reise|1.0\nReise|2.0\n");
    EXPECT_EQ(manager->taskPool()->vertexCount(), 12u);
    std::string otherPath = other->database()->path()->utf8();
    // The paths were copied as strings beforehand, so the files can be removed once both managers
    // are given up.
    manager.reset();
    other.reset();
    EXPECT_TRUE(ZDatabase::removeDatabaseFiles(path));
    EXPECT_TRUE(ZDatabase::removeDatabaseFiles(otherPath));
}

} // namespace TaskModelTest
