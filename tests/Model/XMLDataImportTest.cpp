// The XML data import: a small trip file gives its list, tasks with their
// layers and groups, links, tags, delegates and locations, translated by
// the strings file beside it; a malformed or hostile file imports nothing.

#include "Model/XMLDataImport.h"
#include "support/TaskModelSupport.h"
#include "support/TestPaths.h"
#include "Foundation/RegularExpression.h"

#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <algorithm>
#include <memory>
#include <vector>

namespace TaskModelTest {

namespace {
std::string importFixture(const char* name) {
    return QuilloryTest::fixturesFolder() + "/import/" + name;
}
} // namespace

class XMLDataImportTest : public TaskModelFixture {
protected:
    bool import(const char* name) {
        return importDataFromXMLFile(str(importFixture(name).c_str()).get(), pool());
    }
    double now() const { return clock.seconds; }
};

TEST_F(XMLDataImportTest, ATripFileGivesItsListTasksLinksAndEntities) {
    ASSERT_TRUE(import("trip.xml"));
    EXPECT_EQ(sql("SELECT title, orderWeight FROM lists"), "Reise|1.0\n");
    // Layers follow the links 3 -> 1 -> 2 -> 4; the link to task 6 came
    // before task 6 and is left out.
    EXPECT_EQ(sql("SELECT title, orderIndex FROM tasks ORDER BY title"),
              "Book flight|2\nPacken|3\nPostcards|1\nRenew passport|1\nSouvenirs|1\nTaxi|4\n");
    // One group for the linked tasks (each link added gave the group a fresh number).
    EXPECT_EQ(sql("SELECT title, groupIndex FROM tasks ORDER BY title"),
              "Book flight|3\nPacken|3\nPostcards|-1\nRenew passport|3\nSouvenirs|-1\nTaxi|3\n");
    EXPECT_EQ(sql("SELECT s.title, t.title FROM edges e JOIN tasks s ON s.id=e.source_id "
                  "JOIN tasks t ON t.id=e.target_id ORDER BY s.orderIndex"),
              "Renew passport|Book flight\nBook flight|Packen\nPacken|Taxi\n");
    EXPECT_EQ(pool()->edgeCount(), 3u);
    EXPECT_EQ(pool()->vertexCount(), 6u);
    // Every task is in the new list and was created at the import.
    EXPECT_EQ(sql("SELECT count(*) FROM tasks t JOIN lists l ON l.id=t.list_id WHERE t.creationDate=" +
                  std::to_string(now())),
              "6\n");

    // What the smart views read: completion, delegation, due dates, place.
    EXPECT_EQ(sql("SELECT title FROM tasks WHERE complete=1 AND completionDate=" + std::to_string(now())),
              "Renew passport\n");
    EXPECT_EQ(sql("SELECT t.title, d.name FROM tasks t JOIN delegates d ON d.id=t.delegate_id"),
              "Book flight|Travel agent\n");
    EXPECT_EQ(sql("SELECT title, hasDueDate, dueDate - " + std::to_string(now()) +
                  " FROM tasks WHERE title IN ('Packen', 'Taxi', 'Postcards') ORDER BY title"),
              "Packen|1|86400.0\nPostcards|0|-9000.0\nTaxi|1|0.0\n");
    EXPECT_EQ(sql("SELECT t.title, l.title, l.latitude, l.longitude, l.radius FROM tasks t "
                  "JOIN locations l ON l.id=t.location_id"),
              "Packen|Zuhause|52.5|13.25|100.0\n");

    // Tags: a commented strings line translates nothing; a tag named twice
    // is attached once, an unknown one not at all.
    EXPECT_EQ(sql("SELECT title, color, orderWeight FROM tags ORDER BY orderWeight"),
              "Travel|2|1.0\nZuhause|0|2.0\n");
    EXPECT_EQ(sql("SELECT t.title, g.title FROM tag_links l JOIN tasks t ON t.id=l.task_id "
                  "JOIN tags g ON g.id=l.tag_id ORDER BY t.title"),
              "Book flight|Travel\nPacken|Zuhause\n");
}

TEST_F(XMLDataImportTest, ASecondFileComesAfterTheFirst) {
    ASSERT_TRUE(import("trip.xml"));
    ASSERT_TRUE(import("trip.xml"));
    EXPECT_EQ(sql("SELECT title, orderWeight FROM lists ORDER BY orderWeight"), "Reise|1.0\nReise|2.0\n");
    EXPECT_EQ(sql("SELECT orderWeight FROM tags ORDER BY orderWeight"), "1.0\n2.0\n3.0\n4.0\n");
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "6\n");
}

TEST_F(XMLDataImportTest, AFileThatCannotBeReadImportsNothing) {
    for (const char* name : {"malformed.xml", "entity.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(import(name));
        EXPECT_EQ(sql("SELECT (SELECT count(*) FROM lists) + (SELECT count(*) FROM tasks) + "
                      "(SELECT count(*) FROM tags)"),
                  "0\n");
        EXPECT_EQ(pool()->vertexCount(), 0u);
    }
}

// A store that fails at any table (as a process ended mid-import would
// leave it) keeps nothing of the file, in the file or in memory; the same
// file imports whole afterwards.
TEST_F(XMLDataImportTest, AnImportThatCannotBeStoredLeavesNothing) {
    task("kept");
    ASSERT_TRUE(commit());
    const std::string everything =
        "SELECT (SELECT count(*) FROM lists) || ' ' || (SELECT count(*) FROM tasks) || ' ' || "
        "(SELECT count(*) FROM edges) || ' ' || (SELECT count(*) FROM tags) || ' ' || "
        "(SELECT count(*) FROM tag_links) || ' ' || (SELECT count(*) FROM delegates) || ' ' || "
        "(SELECT count(*) FROM locations)";
    for (const char* table : {"lists", "tasks", "edges", "tag_links", "locations"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(db()->executeSQL(str((std::string("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ") + table +
                                          " BEGIN SELECT RAISE(ABORT, 'refused'); END;").c_str()).get()));
        EXPECT_FALSE(import("trip.xml"));
        ASSERT_TRUE(db()->executeSQL(str("DROP TRIGGER refuse;").get()));
        EXPECT_EQ(sql(everything), "0 1 0 0 0 0 0\n");
        EXPECT_EQ(pool()->vertexCount(), 1u);
        EXPECT_EQ(pool()->edgeCount(), 0u);
        EXPECT_FALSE(db()->hasPendingObjects());
    }
    ASSERT_TRUE(import("trip.xml"));
    EXPECT_EQ(sql(everything), "1 7 3 2 2 1 1\n");
    EXPECT_EQ(pool()->vertexCount(), 7u);
    reopen();
    EXPECT_EQ(sql(everything), "1 7 3 2 2 1 1\n");
    EXPECT_EQ(pool()->vertexCount(), 7u);
}

// The file is read one child element of the root at a time; what each one
// gives is what the whole document read as one tree gives: texts from the
// first child node, white space, CDATA and references kept, comments passed
// over, only the root's own children read, names compared as written.
TEST_F(XMLDataImportTest, EachChildElementReadsAsInTheWholeDocument) {
    DatabaseTest::TempFolder files;
    std::string path = files.file("shapes.xml");
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!-- before -->\n<?note before?>\n"
                           "<data title=\"A &amp; B\" xmlns:x=\"urn:x\">\n"
                           "  text between\n"
                           "  <task id=\"1\"><title><![CDATA[a<b]]></title><notes>  two\n lines </notes></task>\n"
                           "  <!-- a comment -->\n"
                           "  <task id=\"2\"><title><!--c-->Text</title><title>second</title></task>\n"
                           "  <task id=\"3\"><title><b>Bold</b> rest</title><notes>x<![CDATA[y]]></notes></task>\n"
                           "  <task id=\"4\" complete=\"true\"><title>&quot;q&quot; &#233;</title><tag id=\"t\"/></task>\n"
                           "  <group><task id=\"5\"><title>nested</title></task></group>\n"
                           "  <x:task id=\"6\"><title>prefixed</title></x:task>\n"
                           "  <edge source=\"1\" target=\"4\"/><edge source=\"4\" target=\"9\"/>\n"
                           "  <tag id=\"t\" title=\"T\" color=\"3x\"/>\n"
                           "</data>\n<!-- after -->\n";
    ASSERT_TRUE(importDataFromXMLFile(str(path.c_str()).get(), pool()));
    EXPECT_EQ(sql("SELECT title FROM lists"), "A & B\n");
    EXPECT_EQ(sql("SELECT title, quote(notes), complete FROM tasks ORDER BY id"),
              "a<b|'  two\n lines '|0\nText|NULL|0\nBold|'x'|0\n\"q\" \u00e9|NULL|1\n");
    EXPECT_EQ(sql("SELECT s.title, t.title FROM edges e JOIN tasks s ON s.id=e.source_id "
                  "JOIN tasks t ON t.id=e.target_id"),
              "a<b|\"q\" \u00e9\n");
    EXPECT_EQ(sql("SELECT g.title, g.color, t.title FROM tag_links l JOIN tasks t ON t.id=l.task_id "
                  "JOIN tags g ON g.id=l.tag_id"),
              "T|3|\"q\" \u00e9\n");
}

// A fault anywhere in the file, also far past its first elements, imports
// nothing; what is at the path must be a regular file, read without waiting.
TEST_F(XMLDataImportTest, AFaultAnywhereInTheFileImportsNothing) {
    DatabaseTest::TempFolder files;
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += "<task id=\"" + std::to_string(i) + "\"><title>Task " + std::to_string(i) + "</title></task>\n";
    const std::string good = "<data title=\"Many\">\n" + many + "</data>\n";
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep = "<a>" + deep + "</a>";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 12)},
        {"text after the root", good + "<more/>"},
        {"an undeclared entity late", "<data>" + many + "<task><title>&nope;</title></task></data>"},
        {"nested too deep late", "<data>" + many + deep + "</data>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = files.file("bad.xml");
        std::ofstream(path, std::ios::trunc) << c.text;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(importDataFromXMLFile(str(path.c_str()).get(), pool()));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("XML data import: "), std::string::npos);
        EXPECT_EQ(sql("SELECT (SELECT count(*) FROM lists) + (SELECT count(*) FROM tasks)"), "0\n");
        EXPECT_EQ(pool()->vertexCount(), 0u);
        EXPECT_FALSE(db()->hasPendingObjects());
    }
    std::string fifo = files.file("fifo.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, why] : {std::pair{fifo, "is not a regular file"}, {files.path(), "is a folder"}}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(importDataFromXMLFile(str(path.c_str()).get(), pool()));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(why), std::string::npos) << said;
    }
    std::ofstream(files.file("good.xml")) << good;
    ASSERT_TRUE(importDataFromXMLFile(str(files.file("good.xml").c_str()).get(), pool()));
    EXPECT_EQ(sql("SELECT count(*) FROM tasks"), "3000\n");
}

// A file beyond what an import finishes in reasonable time is refused
// before it is read.
TEST_F(XMLDataImportTest, AFileLargerThanTheBoundIsRefusedUnread) {
    DatabaseTest::TempFolder files;
    std::string path = files.file("large.xml");
    std::filesystem::copy_file(importFixture("trip.xml"), path);
    std::filesystem::resize_file(path, (64u << 20) + 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(importDataFromXMLFile(str(path.c_str()).get(), pool()));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is larger than 67108864 bytes"), std::string::npos) << said;
    EXPECT_EQ(sql("SELECT count(*) FROM lists"), "0\n");
}

// Progress rises from 0 to 1 over an import; a caller that cancels, at
// any point, gets nothing imported.
TEST_F(XMLDataImportTest, ProgressIsToldAndCancellingImportsNothing) {
    auto path = str(importFixture("trip.xml").c_str());
    std::vector<double> told;
    ASSERT_TRUE(importDataFromXMLFile(path.get(), pool(), [&](double done) {
        told.push_back(done);
        return true;
    }));
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 1);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    const std::string rows = "SELECT (SELECT count(*) FROM lists) || ' ' || (SELECT count(*) FROM tasks)";
    ASSERT_EQ(sql(rows), "1 6\n");
    // Cancelled at each report but the last (the import is stored by then).
    for (size_t stop = 0; stop + 1 < told.size(); ++stop) {
        SCOPED_TRACE(stop);
        size_t calls = 0;
        EXPECT_FALSE(importDataFromXMLFile(path.get(), pool(), [&](double) { return calls++ < stop; }));
        EXPECT_EQ(sql(rows), "1 6\n");
        EXPECT_EQ(pool()->vertexCount(), 6u);
        EXPECT_FALSE(db()->hasPendingObjects());
    }
}

TEST(XMLDataImportStringsTest, TheStringsFileComesFromASafeLanguageFolder) {
    auto path = adopt(ZFoundation::String::fromUTF8(importFixture("trip.xml")));
    LocalizationTable table = readLocalizationTable(path.get(), "en");
    EXPECT_EQ(table, (LocalizationTable{{"Trip", "Reise"}, {"Pack", "Packen"}, {"Home", "Zuhause"}}));
    for (const char* language : {"de", "../import/en", "en/..", "..", ""})
        EXPECT_TRUE(readLocalizationTable(path.get(), language).empty()) << language;
}

// Strings lines read as the greedy pattern
//   ^"(.*)"\s*=\s*"(.*)";\s*(?://.*)*$
// reads them (checked against that pattern here), in time linear in the line.
class StringsLineTest : public ::testing::Test {
protected:
    LocalizationTable read(const std::string& line) {
        std::filesystem::create_directories(folder.file("en.lproj"));
        std::ofstream(folder.file("en.lproj/data.strings"), std::ios::trunc) << line << "\n";
        return readLocalizationTable(str(folder.file("data.xml").c_str()).get(), "en");
    }
    DatabaseTest::TempFolder folder;
};

TEST_F(StringsLineTest, LinesReadAsTheGreedyPatternReadsThem) {
    const char* lines[] = {
        R"("a" = "b";)",
        R"("a"="b";// note)",
        R"("a" = "b";   // note "c" = "d";)",
        R"("a" = "b"; x)",
        R"(// "a" = "b";)",
        R"( "a" = "b";)",
        R"("a" = "";)",
        R"("" = "b";)",
        R"("k"e" = "v"";)",
        R"("a" = "b"; "c" = "d";)",
        R"("a" = "b"; "c" = "d"; // "e" = "f";)",
        R"("a" = "b" = "c";)",
        R"("a" == "b";)",
        R"("a" = "b";;)",
        R"("a" = "b" ;)",
        "\"a\"\t=\t\"b\";\t",
        "\"Gr\xC3\xBC\xC3\x9F\" = \"\xE2\x9C\x93\";\xC2\xA0",
        R"(""" = """;)",
        R"(")",
        R"("=";)",
    };
    auto pattern = adopt(new ZFoundation::RegularExpression(R"re(^(?![\/]{2,})"(.*)"\s*=\s*"(.*)";\s*(?:\/\/.*)*$)re"));
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        LocalizationTable expected;
        auto text = adopt(ZFoundation::String::fromUTF8(line));
        std::unique_ptr<ZFoundation::VectorFixed<ZFoundation::TRange>> ranges(pattern->matchRanges(text.get()));
        if (ranges->count() >= 3 && !(*ranges)[1].isEmpty() && !(*ranges)[2].isEmpty())
            expected[adopt(text->substring((*ranges)[1].location, (*ranges)[1].length))->utf8()] =
                adopt(text->substring((*ranges)[2].location, (*ranges)[2].length))->utf8();
        EXPECT_EQ(read(line), expected);
    }
}

// A line of 200,000 pairs (several MB): the pattern would backtrack for hours.
TEST_F(StringsLineTest, AHugeLineIsReadInLinearTime) {
    const std::string pair = "\"k\" = \"v\"; ";
    std::string line;
    for (int i = 0; i < 200000; ++i) line += pair;
    LocalizationTable table = read(line);
    ASSERT_EQ(table.size(), 1u);
    // The key runs to the last pair's key; the value is that pair's.
    EXPECT_EQ(table.begin()->first.size(), line.size() - pair.size() + 1);
    EXPECT_EQ(table.begin()->second, "v");
}

} // namespace TaskModelTest
