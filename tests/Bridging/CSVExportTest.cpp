// The CSV export of every task: read back by a strict RFC 4180 reader
// (line feeds end records), each field holds exactly the value exported.

#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "support/FacadeTestSupport.h"

#include <optional>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using Record = std::vector<std::u16string>;
using Records = std::vector<Record>;

// RFC 4180 with LF as the record end: a field is either unquoted, holding
// no comma, quote, CR or LF, or quoted with inner quotes doubled and
// followed at once by a comma or the record end. Every record ends with
// LF. nullopt for any text that breaks a rule.
std::optional<Records> readStrictCSV(std::u16string_view text)
{
    Records records;
    Record record;
    size_t i = 0;
    while (i < text.size()) {
        std::u16string field;
        if (text[i] == u'"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            for (; i < text.size() && text[i] != u',' && text[i] != u'\n'; ++i) {
                if (text[i] == u'"' || text[i] == u'\r')
                    return std::nullopt;
                field += text[i];
            }
        }
        record.push_back(field);
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == u'\n') {
            records.push_back(std::move(record));
            record.clear();
        } else if (text[i] != u',') {
            return std::nullopt;
        }
        ++i;
    }
    if (!record.empty())
        return std::nullopt;
    return records;
}

const Record kHeader = {u"Title", u"Notes", u"Due Date", u"Completed", u"Delegate", u"Location", u"List"};

class CSVExportTest : public FacadeFixture {
protected:
    // One task in a list of its own, so the lines follow the lists' order.
    TaskWrapper* taskInNewList(const std::u16string& listTitle, const std::u16string& title,
                               const std::u16string& notes)
    {
        ListWrapper* list = facade->createNewList();
        list->setTitle(listTitle);
        TaskWrapper* task = facade->createNewTaskInList(list);
        task->setTitle(title);
        task->setNotes(notes);
        return task;
    }
    DelegateWrapper* person(const std::u16string& name)
    {
        auto* row = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
        DelegateWrapper* wrapper = facade->wrapperFactory()->wrapperForDelegate(row);
        wrapper->setName(name);
        return wrapper;
    }
    LocationWrapper* place(const std::u16string& title)
    {
        auto* row = dynamic_cast<Location*>(facade->database()->createObject(DataManager::locationEntity()));
        LocationWrapper* wrapper = facade->wrapperFactory()->wrapperForLocation(row);
        wrapper->setTitle(title);
        return wrapper;
    }
};

TEST_F(CSVExportTest, NoTaskGivesTheHeaderAlone)
{
    facade->createNewList();
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(facade->csvString(), u"Title,Notes,Due Date,Completed,Delegate,Location,List\n");
}

TEST_F(CSVExportTest, HostileValuesReadBackToTheSameFields)
{
    taskInNewList(u"Home, \"sweet\"", u"Milk, eggs", u"")->setComplete(true);

    TaskWrapper* work = taskInNewList(u"Work", u"Say \"hi\"", u"one\ntwo\r\nthree\rend");
    // Midnight and a half in Berlin, the evening before in UTC.
    work->setDueDate(800231400.0);
    work->setHasDueDate(true);
    work->setDelegate(person(u"O'Brien, Pat"));
    work->setLocation(place(u"Caf\u00e9 \u2615 \u00abZ\u00fcrich\u00bb \U0001F600"));

    // A list title goes out on one line, as the interface shows it.
    TaskWrapper* spaced = taskInNewList(u"  Spaces  ", u"carriage\rreturn", u"   indented, \"quoted\"  ");
    // A due date the flag turns off is not written.
    spaced->setDueDate(800231400.0);
    spaced->setDelegate(person(u""));

    TaskWrapper* bare = taskInNewList(u"", u"", u"=SUM(A1:A2)");
    bare->setLocation(place(u"\u05e9\u05dc\u05d5\u05dd"));
    ASSERT_TRUE(facade->commitChanges());

    std::u16string csv = facade->csvString();
    std::optional<Records> records = readStrictCSV(csv);
    ASSERT_TRUE(records) << std::string(csv.begin(), csv.end());
    Records expected = {
        kHeader,
        {u"Milk, eggs", u"", u"", u"true", u"", u"", u"Home, \"sweet\""},
        {u"Say \"hi\"", u"one\ntwo\r\nthree\rend", u"2026-05-11T22:30:00Z", u"false", u"O'Brien, Pat",
         u"Caf\u00e9 \u2615 \u00abZ\u00fcrich\u00bb \U0001F600", u"Work"},
        {u"carriage\rreturn", u"   indented, \"quoted\"  ", u"", u"false", u"Unnamed Person", u"", u"Spaces "},
        {u"Untitled Task", u"=SUM(A1:A2)", u"", u"false", u"", u"\u05e9\u05dc\u05d5\u05dd", u"Untitled List"},
    };
    EXPECT_EQ(*records, expected);
    // Fields that need no quotes go out bare; every line ends with a line feed alone.
    EXPECT_NE(csv.find(u"\n\"Say \"\"hi\"\"\",\"one\ntwo\r\nthree\rend\",2026-05-11T22:30:00Z,false,"),
              std::u16string::npos);
    EXPECT_NE(csv.find(u"\nUntitled Task,=SUM(A1:A2),,false,,"), std::u16string::npos);
}

// A view that shows only incomplete tasks hides nothing from the export.
TEST_F(CSVExportTest, EveryTaskWhateverTheViewsFilter)
{
    taskInNewList(u"Home", u"Done", u"")->setComplete(true);
    taskInNewList(u"Work", u"Open", u"");
    ASSERT_TRUE(facade->commitChanges());
    TasksContainerWrapper* shared = facade->containerAllTasks();
    shared->setMode(-1);
    shared->lock();
    ASSERT_EQ(shared->objectsCount(), 1u);
    std::optional<Records> records = readStrictCSV(facade->csvString());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[1][0], u"Done");
    EXPECT_EQ((*records)[2][0], u"Open");
    shared->unlock();
}

TEST(StrictCSVReader, RefusesWhatRFC4180Forbids)
{
    const std::pair<std::u16string, bool> texts[] = {
        {u"a,b\n", true},
        {u"\"a\"\"b\",\"\"\n", true},
        {u"a,b", false},
        {u"a\"b\n", false},
        {u"a\rb\n", false},
        {u"\"a\"b\n", false},
        {u"\"ab\n", false},
    };
    for (const auto& [text, valid] : texts)
        EXPECT_EQ(readStrictCSV(text).has_value(), valid) << std::string(text.begin(), text.end());
}

} // namespace
