// The pasteboard over Qt's clipboard and drag data: what an object writes
// arrives under the mapped MIME types and reads back by our type names;
// data that other programs put there reads as such.

#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/Pasteboard.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

using Kit::Pasteboard;
using Strings = std::vector<std::string>;

// Writes fixed bytes under fixed types.
class FixedWriter : public Platform::PasteboardWriting {
public:
    // The last type is offered without a value behind it, to see how the pasteboard treats a
    // promise that is not kept.
    std::vector<std::string> writableTypes() const override
    {
        return {"com.zirt.TaskUID", std::string(Platform::PasteboardTypeString),
                std::string(Platform::PasteboardTypeRTF), "com.zirt.Unanswered"};
    }
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override
    {
        if (type == "com.zirt.TaskUID")
            return "ID 7";
        // Characters outside ASCII and a line break show whether the text survives the way through
        // QString as UTF-8.
        if (type == Platform::PasteboardTypeString)
            return "\u2610 Caf\u00e9\nnotes";
        if (type == Platform::PasteboardTypeRTF)
            return "{\\rtf1 x}";
        return std::nullopt;
    }
};

TEST(KitPasteboard, TypeNamesMapToMIMETypesAndBack)
{
    // The two standard types have MIME names of their own. Other types get the prefix
    // "application/x-", and taking it off again gives the type back, so the mapping works in both
    // directions.
    const std::pair<std::string, std::string> names[] = {
        {std::string(Platform::PasteboardTypeString), "text/plain"},
        {std::string(Platform::PasteboardTypeRTF), "text/rtf"},
        {"com.zirt.TaskUID", "application/x-com.zirt.TaskUID"},
        {"com.zirt.Link", "application/x-com.zirt.Link"},
    };
    for (const auto& [type, mime] : names) {
        EXPECT_EQ(Pasteboard::mimeTypeForType(type), mime);
        EXPECT_EQ(Pasteboard::typeForMIMEType(mime), type);
    }
    // None of these has a type name. The bare prefix is the edge case: nothing is left after
    // removing it, which equals the answer for an unknown type.
    for (const char* foreign : {"text/html", "application/x-", "image/png", ""})
        EXPECT_EQ(Pasteboard::typeForMIMEType(foreign), "") << foreign;
}

TEST(KitPasteboard, AnObjectOnTheClipboardReadsBackByType)
{
    // Qt's clipboard belongs to the application object, which must exist first.
    KitTest::startApplication();
    Pasteboard& clipboard = Pasteboard::general();
    ASSERT_TRUE(clipboard.writeObject(FixedWriter()));

    // Reads through Qt itself, as another program would see the data. The clipboard owns the
    // object, so it is not deleted here.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString::fromUtf8("\u2610 Caf\u00e9\nnotes"));
    EXPECT_EQ(data->data("text/rtf"), QByteArray("{\\rtf1 x}"));
    EXPECT_EQ(data->data("application/x-com.zirt.TaskUID"), QByteArray("ID 7"));

    // The order is the writer's own, and the type without a value is left out.
    EXPECT_EQ(clipboard.types(), (Strings{"com.zirt.TaskUID", std::string(Platform::PasteboardTypeString),
                                          std::string(Platform::PasteboardTypeRTF)}));
    EXPECT_EQ(clipboard.dataForType(Platform::PasteboardTypeString), "\u2610 Caf\u00e9\nnotes");
    EXPECT_EQ(clipboard.dataForType("com.zirt.TaskUID"), "ID 7");
    // A type offered without a value and one that was never offered give the same answer.
    EXPECT_EQ(clipboard.dataForType("com.zirt.Unanswered"), std::nullopt);
    EXPECT_EQ(clipboard.dataForType("com.zirt.ListID"), std::nullopt);
}

TEST(KitPasteboard, DragDataIsReadOnlyAndForeignDataReadsAsItIs)
{
    KitTest::startApplication();
    // The caller owns the data made for a drag, and it has to outlive the Pasteboard that reads
    // it.
    std::unique_ptr<QMimeData> dragged(Pasteboard::mimeDataForObject(FixedWriter()));
    Pasteboard drag(dragged.get());
    EXPECT_EQ(drag.dataForType(Platform::PasteboardTypeRTF), "{\\rtf1 x}");
    // A pasteboard wrapped around drag data refuses to be written to.
    EXPECT_FALSE(drag.writeObject(FixedWriter()));

    // What another program dropped: text and HTML, none of our private types.
    QMimeData foreign;
    foreign.setText("plain");
    foreign.setHtml("<b>x</b>");
    // The data lives on the stack, so the Pasteboard may only borrow it.
    Pasteboard dropped(&foreign);
    // The HTML is present too but has no type name, so it is not listed.
    EXPECT_EQ(dropped.types(), Strings{std::string(Platform::PasteboardTypeString)});
    EXPECT_EQ(dropped.dataForType(Platform::PasteboardTypeString), "plain");
    EXPECT_EQ(dropped.dataForType("com.zirt.Link"), std::nullopt);
    // Without any data each request is simply unanswered.
    EXPECT_EQ(Pasteboard(nullptr).dataForType(Platform::PasteboardTypeString), std::nullopt);
}

class KitPasteboardFacade : public FacadeTest::FacadeFixture {};

TEST_F(KitPasteboardFacade, ACopiedTaskAndADraggedTagReachTheFacadeThroughQt)
{
    KitTest::startApplication();
    TaskWrapper* milk = task(list("Home"), "Buy milk");
    // Completion decides the mark in the copied text: a finished task starts with U+2611, followed
    // by U+FE0E, which asks for the plain text form of the character instead of the emoji.
    milk->setComplete(true);
    TagWrapper* errand = facade->createNewTag();
    ASSERT_TRUE(facade->commitChanges());

    ASSERT_TRUE(Pasteboard::general().writeObject(*milk));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\u2611\uFE0E Buy milk"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data("text/rtf").startsWith("{\\rtf1"));

    std::unique_ptr<QMimeData> dragged(Pasteboard::mimeDataForObject(*errand));
    // Compares pointers: the dragged data leads back to the very same wrapper, not to an equal
    // copy. Asking for a list in the same data finds none.
    EXPECT_EQ(facade->tagFromPasteboard(Pasteboard(dragged.get())), errand);
    EXPECT_EQ(facade->listFromPasteboard(Pasteboard(dragged.get())), nullptr);
}

} // namespace
