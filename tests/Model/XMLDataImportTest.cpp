// The XML data import: a small trip file gives its list, tasks with their
// layers and groups, links, tags, delegates and locations, translated by
// the strings file beside it; a malformed or hostile file imports nothing.

#include "Model/XMLDataImport.h"
#include "support/TaskModelSupport.h"
#include "support/TestPaths.h"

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

TEST(XMLDataImportStringsTest, TheStringsFileComesFromASafeLanguageFolder) {
    auto path = adopt(ZFoundation::String::fromUTF8(importFixture("trip.xml")));
    LocalizationTable table = readLocalizationTable(path.get(), "en");
    EXPECT_EQ(table, (LocalizationTable{{"Trip", "Reise"}, {"Pack", "Packen"}, {"Home", "Zuhause"}}));
    for (const char* language : {"de", "../import/en", "en/..", "..", ""})
        EXPECT_TRUE(readLocalizationTable(path.get(), language).empty()) << language;
}

} // namespace TaskModelTest
