// The keys a text view offers its delegate before editing (Backspace and
// the plain arrows) and the replaced ranges it reports for each edit.

#include "Platform/Kit/TextView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Stands in for the text view's delegate and records what it is told. The flag takes is the answer
// to every offered command: true claims the key, false leaves it to the text view.
struct CommandTaker : Kit::TextViewDelegate {
    bool doCommandBySelector(Kit::TextView*, Kit::Selector command) override
    {
        commands.push_back(command.name());
        return takes;
    }
    void textDidReplaceRange(Kit::TextView* view, Kit::TextRange range, const std::u16string& replacement) override
    {
        // The view's string is read during the call, so textAfter shows whether the edit had
        // already been made when it was reported.
        edits.push_back({range, replacement, view->string()});
    }
    struct Edit {
        Kit::TextRange range;
        std::u16string replacement;
        std::u16string textAfter;
        bool operator==(const Edit&) const = default;
    };
    bool takes = false;
    std::vector<std::string> commands;
    std::vector<Edit> edits;
};

TEST(TextViewCommandsTest, BackspaceAndArrowsGoToTheDelegateFirst)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow();
    auto text = adopt(new Kit::TextView({10, 10, 200, 40}));
    CommandTaker delegate;
    text->setDelegate(&delegate);
    window->contentView()->addSubview(text.get());
    window->makeFirstResponder(text.get());
    // Typing leaves the caret behind the last letter, at 3, where the checks below expect it.
    QTest::keyClicks(text->editor(), "abc");
    ASSERT_EQ(text->string(), u"abc");

    delegate.takes = true;
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(text->editor(), key);
    EXPECT_EQ(delegate.commands,
              (std::vector<std::string>{"deleteBackward:", "moveLeft:", "moveRight:", "moveUp:", "moveDown:"}));
    EXPECT_EQ(text->string(), u"abc") << "taken commands leave the text alone";
    // Location 3 with length 0 is the untouched caret; an arrow that still acted would have moved
    // it.
    EXPECT_EQ(text->selectedRange(), (Kit::TextRange{3, 0}));

    delegate.takes = false;
    delegate.commands.clear();
    QTest::keyClick(text->editor(), Qt::Key_Left);
    // Left has moved the caret from 3 to 2, so Backspace removes the "b" and leaves "ac".
    QTest::keyClick(text->editor(), Qt::Key_Backspace);
    EXPECT_EQ(delegate.commands, (std::vector<std::string>{"moveLeft:", "deleteBackward:"}));
    EXPECT_EQ(text->string(), u"ac") << "declined commands are done by the text";
    delegate.commands.clear();
    QTest::keyClick(text->editor(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(delegate.commands.empty()) << "arrows with a modifier are the text's own";
    // The delegate is a local declared after the text, so it is destroyed first; detaching it
    // keeps the text from pointing at a dead object.
    text->setDelegate(nullptr);
}

TEST(TextViewCommandsTest, EveryUserEditReportsWhatItReplaced)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow();
    auto text = adopt(new Kit::TextView({10, 10, 200, 40}));
    CommandTaker delegate;
    text->setDelegate(&delegate);
    window->contentView()->addSubview(text.get());
    window->makeFirstResponder(text.get());
    text->setString(u"work");
    EXPECT_TRUE(delegate.edits.empty()) << "text set in code is no user edit";
    // Selects "ork", so the first typed letter replaces three characters at once.
    text->setSelectedRange({1, 3});
    QTest::keyClicks(text->editor(), "e");
    QTest::keyClick(text->editor(), Qt::Key_Backspace);
    text->insertText(u"\U0001F600");
    using Edit = CommandTaker::Edit;
    // Ranges refer to the text before each edit. Typing "e" replaces {1, 3} and gives "we",
    // Backspace removes {1, 1} and gives "w", and the insertion replaces the empty range {1, 0}.
    // The emoji is two UTF-16 units but arrives as one edit.
    EXPECT_EQ(delegate.edits, (std::vector<Edit>{{{1, 3}, u"e", u"we"}, {{1, 1}, u"", u"w"}, {{1, 0}, u"\U0001F600", u"w\U0001F600"}}));
    text->setDelegate(nullptr);
}

} // namespace
