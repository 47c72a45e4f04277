// Tasks, lists, tags and dragged links on the pasteboard: the types each
// writes, the text forms of a task, and the facade's readers, which accept
// only payloads of their own database.

#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskLinkPasteboardWriter.h"
#include "Platform/Core/PasteboardItem.h"
#include "support/DatabaseTestSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/TestPaths.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

using FacadeTest::FacadeFixture;
using Platform::PasteboardTypeRTF;
using Platform::PasteboardTypeString;
using Strings = std::vector<std::string>;

// A pasteboard holding whatever bytes are put under a type.
class MemoryPasteboard : public Platform::PasteboardReading {
public:
    MemoryPasteboard() = default;
    // Copies the bytes of every type the object offers at this moment, leaving out types it
    // answers with nothing. Later changes to the object, even its deletion, do not alter the copy.
    explicit MemoryPasteboard(const Platform::PasteboardWriting& object)
    {
        for (const std::string& type : object.writableTypes())
            if (auto bytes = object.pasteboardPropertyListForType(type))
                data[type] = *bytes;
    }
    // A type that was never put gives nullopt, whereas one stored with no bytes gives an empty
    // string; readers are tested with both.
    std::optional<std::string> dataForType(std::string_view type) const override
    {
        auto it = data.find(std::string(type));
        return it == data.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::map<std::string, std::string> data;
};

// Binary mode keeps line ends as they are on disk, since the RTF is compared byte for byte. A
// missing fixture reads as an empty string and so fails the comparison.
std::string fixtureText(const char* name)
{
    std::ifstream in(QuilloryTest::fixturesFolder() + "/pasteboard/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PasteboardTest : public FacadeFixture {
protected:
    // The tag stays uncommitted until the test commits the facade.
    TagWrapper* tag(const char16_t* title)
    {
        TagWrapper* tag = facade->createNewTag();
        tag->setTitle(title);
        return tag;
    }
};

TEST_F(PasteboardTest, EachObjectWritesItsTypesInOrderOfPreference)
{
    ListWrapper* home = list("Home");
    TaskWrapper* milk = task(home, "Buy milk");
    TagWrapper* errand = tag(u"Errand");
    ASSERT_TRUE(facade->commitChanges());

    // The vector comparison checks the order too: the task's own type comes first, then plain
    // text, then RTF.
    EXPECT_EQ(milk->writableTypes(), (Strings{"com.zirt.TaskUID", std::string(PasteboardTypeString),
                                              std::string(PasteboardTypeRTF)}));
    EXPECT_EQ(home->writableTypes(), Strings{"com.zirt.ListID"});
    EXPECT_EQ(errand->writableTypes(), Strings{"com.zirt.TagUID"});
    EXPECT_EQ(TaskLinkPasteboardWriter(milk).writableTypes(), Strings{"com.zirt.Link"});

    // A task answers only its own types; a list or tag its row whatever is asked.
    EXPECT_EQ(milk->pasteboardPropertyListForType("public.html"), std::nullopt);
    EXPECT_EQ(milk->pasteboardPropertyListForType("com.zirt.ListID"), std::nullopt);
    EXPECT_EQ(home->pasteboardPropertyListForType("anything"), home->pasteboardPropertyListForType("com.zirt.ListID"));
    // A payload is the database's client UUID as text, one space and the decimal row id. The UUID
    // ties the row id to one database, as row ids repeat between databases.
    std::string uuid = ZFoundation::UUID(facade->database()->clientUUID().bytes()).string()->utf8();
    EXPECT_EQ(home->pasteboardPropertyListForType("com.zirt.ListID"), uuid + " " + std::to_string(home->objectID()));
    EXPECT_EQ(milk->pasteboardPropertyListForType("com.zirt.TaskUID"), uuid + " " + std::to_string(milk->objectID()));
}

TEST_F(PasteboardTest, PlainTextIsTheMarkTheTitleAndTheNotes)
{
    struct Case {
        bool complete;
        const char* title;
        const char16_t* notes;
        const char* text;
    };
    // The last case shows how a title is put on one line: leading spaces go, the newline becomes a
    // space and the trailing space stays. Notes keep their line breaks and follow after a newline,
    // which is absent when they are empty. An empty title is replaced by "Untitled Task".
    const Case cases[] = {
        {true, "Buy milk", u"", "\u2611\uFE0E Buy milk"},
        {false, "Call Ann", u"Ask about\nthe keys", "\u2610 Call Ann\nAsk about\nthe keys"},
        {false, "", u"", "\u2610 Untitled Task"},
        {true, "  Two\nlines ", u"n", "\u2611\uFE0E Two lines \nn"},
    };
    ListWrapper* home = list("Home");
    for (const Case& c : cases) {
        // No commit is made here: the text is taken from the task's current values, saved or not.
        TaskWrapper* t = task(home, c.title);
        t->setNotes(c.notes);
        t->setComplete(c.complete);
        EXPECT_EQ(t->pasteboardPropertyListForType(PasteboardTypeString), c.text) << c.title;
    }
}

TEST_F(PasteboardTest, RichTextMatchesTheGoldenDocuments)
{
    ListWrapper* home = list("Home");
    TaskWrapper* plain = task(home, "Buy milk");
    plain->setComplete(true);
    EXPECT_EQ(plain->pasteboardPropertyListForType(PasteboardTypeRTF), fixtureText("complete-task.rtf"));

    // RTF specials, tabs, line ends of every kind and text beyond ASCII,
    // a surrogate pair included.
    TaskWrapper* hostile = task(home);
    // Braces and the backslash are RTF syntax and must be escaped to appear as text; é lies
    // outside ASCII.
    hostile->setTitle(u"Pay {rent} \\ café");
    hostile->setNotes(u"First\tline\r\nsecond\rthird\u2028fourth 😀");
    EXPECT_EQ(hostile->pasteboardPropertyListForType(PasteboardTypeRTF), fixtureText("task-with-notes.rtf"));
}

TEST_F(PasteboardTest, ReadersResolveTheObjectsThisDatabaseWrote)
{
    ListWrapper* home = list("Home");
    TaskWrapper* milk = task(home, "Buy milk");
    TagWrapper* errand = tag(u"Errand");
    ASSERT_TRUE(facade->commitChanges());

    // The comparison is by pointer: a reader must return the wrapper the facade already has for
    // that row, not a second one.
    EXPECT_EQ(facade->listFromPasteboard(MemoryPasteboard(*home)), home);
    EXPECT_EQ(facade->tagFromPasteboard(MemoryPasteboard(*errand)), errand);
    EXPECT_EQ(facade->taskFromPasteboard(MemoryPasteboard(TaskLinkPasteboardWriter(milk))), milk);
    // A dragged task row is not a link, and each reader reads its own type only.
    EXPECT_EQ(facade->taskFromPasteboard(MemoryPasteboard(*milk)), nullptr);
    EXPECT_EQ(facade->listFromPasteboard(MemoryPasteboard(*errand)), nullptr);
    EXPECT_EQ(facade->tagFromPasteboard(MemoryPasteboard()), nullptr);
    // The task row's payload is valid in itself, and parsing it with this database's UUID gives
    // the row id. taskFromPasteboard refuses it above because of its type.
    EXPECT_EQ(PasteboardPayload::rowID(*milk->pasteboardPropertyListForType("com.zirt.TaskUID"),
                                       facade->database()->clientUUID()),
              milk->objectID());

    // A row that is going away resolves to nothing.
    MemoryPasteboard link{TaskLinkPasteboardWriter(milk)};
    // The link was copied before the deletion, and the deletion is not committed, so the row id in
    // the payload is still well formed. The refusal must come from the pending deletion.
    facade->deleteObject(milk);
    EXPECT_EQ(facade->taskFromPasteboard(link), nullptr);
}

TEST_F(PasteboardTest, PayloadsOfAnotherDatabaseOrMalformedOnesAreRefused)
{
    ListWrapper* home = list("Home");
    ASSERT_TRUE(facade->commitChanges());
    std::string own = *home->pasteboardPropertyListForType("com.zirt.ListID");
    // The text form of a UUID is 36 characters: 32 hex digits and four hyphens.
    std::string uuid = own.substr(0, 36);

    // Another installation's list has the same row id here.
    MainDataProvider other;
    ASSERT_TRUE(other.initWithDataOverrides({}));
    ListWrapper* theirs = other.createNewList();
    ASSERT_TRUE(other.commitChanges());
    // Equal row ids leave the UUID as the difference between the payloads. Otherwise a refusal
    // below might merely mean that no such row exists.
    ASSERT_EQ(theirs->objectID(), home->objectID());
    EXPECT_EQ(facade->listFromPasteboard(MemoryPasteboard(*theirs)), nullptr);
    EXPECT_EQ(other.listFromPasteboard(MemoryPasteboard(*home)), nullptr);

    std::string id = std::to_string(home->objectID());
    std::string lower = uuid;
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The accepted form is strict except for the case of the UUID's letters: one space, then plain
    // digits to the end. A sign, a hex prefix, a second or trailing space and a number beyond 64
    // bits are all refused. The string with the explicit length of 3 keeps its NUL byte, which
    // must count as trailing garbage rather than end the text.
    const std::pair<std::string, bool> payloads[] = {
        {own, true},
        {lower + " " + id, true},
        {id, false},
        {uuid, false},
        {uuid + " ", false},
        {uuid + "  " + id, false},
        {uuid + " " + id + " ", false},
        {uuid + " +" + id, false},
        {uuid + " 0x1", false},
        {uuid + " 99999999999999999999", false},
        {uuid + std::string(" 1\0", 3), false},
        {"00000000-0000-0000-0000-000000000000 " + id, false},
        {"", false},
        {std::string(4096, 'x'), false},
    };
    for (const auto& [payload, accepted] : payloads) {
        MemoryPasteboard pasteboard;
        // The bytes go straight under the list type, so the reader's parsing is tested apart from
        // the writer.
        pasteboard.data["com.zirt.ListID"] = payload;
        EXPECT_EQ(facade->listFromPasteboard(pasteboard), accepted ? home : nullptr) << payload;
    }
}

} // namespace
