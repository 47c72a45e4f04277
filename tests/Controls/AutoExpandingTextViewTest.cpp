/*
 * Drives two editors in a shown window with real key events and checks what the user would see:
 * text, overflow highlight, height, focus, undo and the accessibility tree. Both editors send one
 * action to a shared owner view, and its handler records the sender together with the undo manager
 * that exists at that moment. Most tests put the focus in the upper editor first, because the keys
 * go to the window and reach whichever view is first responder. The inner text view is inspected
 * directly for ranges, colours and selection, while the outer box is asked for its size and its
 * overflow state.
 */
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/BorderedField/OverflowColors.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/ViewAccessible.h"
#include "support/EditorTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

class AutoExpanding : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<AutoExpandingTextView> upper;
    ObjPtr<AutoExpandingTextView> lower;
    ObjPtr<KitTest::RecordingView> owner;
    Selector editorDidEnd{"editorDidEnd:"};
    // Kept as plain pointers, since the tests compare identity and order; the fixture's own
    // pointers keep the editors alive.
    std::vector<ZFoundation::Object*> senders;
    // Read inside the handler, because an editor that is losing the focus has already dropped its
    // manager by then, and a later look could not tell when that happened.
    std::vector<UndoManager*> undoManagersAtAction;
    int sizeChanges = 0;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 400, 300});
        // The two frames span y 160 to 280 and 20 to 140, so they do not overlap and both fit the
        // window's height of 300.
        upper = adopt(new AutoExpandingTextView({20, 160, 360, 120}));
        lower = adopt(new AutoExpandingTextView({20, 20, 360, 120}));
        owner = adopt(new KitTest::RecordingView("owner", {}, nullptr));
        // The downcast holds because the two editors are the only controls given this target. A
        // sender of another type would make it undefined behaviour.
        owner->setActionHandler(editorDidEnd, [this](ZFoundation::Object* sender) {
            senders.push_back(sender);
            undoManagersAtAction.push_back(static_cast<AutoExpandingTextView*>(sender)->_tempUndoManager());
        });
        for (AutoExpandingTextView* editor : {upper.get(), lower.get()}) {
            editor->setTarget(owner.get());
            editor->setAction(editorDidEnd);
            window->contentView()->addSubview(editor);
        }
        // Counts the upper editor only. Laying out the window may already raise the counter, so
        // tests compare it with a value taken just before the step they measure.
        upper->setIntrinsicSizeObserver([this](BorderedField*) { ++sizeChanges; });
        KitTest::settle();
    }
    void TearDown() override
    {
        // The window is null if the set-up ended before making it, and the tear-down still runs
        // then.
        if (window)
            window->orderOut();
    }

    TextFieldView* text() { return upper->_textView(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { KitTest::keyClick(window.get(), k, modifiers); }
};

RGBA rgba(const Color& color)
{
    return color.rgba();
}

} // namespace

TEST_F(AutoExpanding, TypingPastTheLimitKeepsTheTextAndHighlightsTheOverflow)
{
    upper->lengthLimit = 5;
    upper->focus();
    KitTest::typeText(window.get(), "abcdefg");
    EXPECT_EQ(text()->string(), u"abcdefg");
    EXPECT_TRUE(upper->isSizeOverflow());
    ASSERT_EQ(text()->colorRanges().size(), 1u);
    // Seven units with a limit of 5: the highlight starts at 5 and covers 7 - 5 = 2.
    EXPECT_EQ(text()->colorRanges()[0].range, (TextRange{5, 2}));
    EXPECT_EQ(rgba(text()->colorRanges()[0].color), rgba(overflowStrokeColor().withAlphaComponent(0.25)));
    EXPECT_EQ(rgba(text()->backgroundColor()), rgba(overflowFillColor()));

    // Two deletions leave five characters, exactly the limit. That no longer counts as overflow,
    // so highlight and background must both go back.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text()->string(), u"abcde");
    EXPECT_FALSE(upper->isSizeOverflow());
    EXPECT_TRUE(text()->colorRanges().empty());
    EXPECT_EQ(rgba(text()->backgroundColor()), rgba(SystemColor::controlBackground()));
}

TEST_F(AutoExpanding, LengthIsCountedInUtf16UnitsAndRestylingNeverCutsTheText)
{
    upper->lengthLimit = 5;
    // Three emoji are six UTF-16 units: one past the limit, in the middle of the last emoji.
    upper->setText(u"\U0001F600\U0001F600\U0001F600");
    EXPECT_TRUE(upper->isSizeOverflow());
    EXPECT_EQ(text()->colorRanges()[0].range, (TextRange{5, 1}));

    upper->setText(u"abcdefgh");
    // Each of these calls restyles the whole text while it is over the limit. The highlight must
    // come out of it as 8 - 5 = 3 units from position 5, with no character lost.
    upper->setTextFont(Font::systemFont(12));
    upper->set_textColor(Color(0, 0, 1, 1));
    upper->applyTextAttributes();
    EXPECT_EQ(text()->string(), u"abcdefgh");
    EXPECT_TRUE(upper->isSizeOverflow());
    EXPECT_EQ(text()->font().pointSize(), 12);
    EXPECT_EQ(text()->colorRanges()[0].range, (TextRange{5, 3}));
    // Without a limit the highlight is not computed again: it stays as it was.
    upper->lengthLimit.reset();
    // Three characters would fit the old limit of 5, so a flag that is still set shows that
    // nothing was computed anew.
    upper->setText(u"abc");
    EXPECT_TRUE(upper->isSizeOverflow());
    // The text view's background follows the box's fill switch.
    upper->setHasFill(false);
    EXPECT_FALSE(text()->drawsBackground());
}

TEST_F(AutoExpanding, TheHeightFollowsTheWrappedTextAndShrinksBack)
{
    // Without a lock width there is no width to wrap at, so neither dimension has an intrinsic
    // value.
    EXPECT_EQ(upper->intrinsicContentSize(), (Size{-1, -1}));
    upper->_lockWidth = 300;
    // One short line: twice the inset and the minimum height.
    EXPECT_EQ(upper->intrinsicContentSize().height, 80);

    upper->focus();
    // Taken after the focus change, so that a size request caused by focusing is not counted as
    // typing.
    int before = sizeChanges;
    QString words = "a line of words that wraps around again and again, and then once more "
                    "so that it takes more than four lines at this width";
    KitTest::typeText(window.get(), words);
    EXPECT_EQ(sizeChanges - before, words.size()); // once a keystroke
    // Measured with the lock width of 300, the width the editor wraps at.
    double textHeight = geom_heightForWidth(text()->attributedString(), 300);
    // Below 64 the minimum height would decide the result, and the next check would say nothing
    // about the wrapped text.
    ASSERT_GT(textHeight, 64);
    EXPECT_EQ(upper->intrinsicContentSize().height, 16 + textHeight);

    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text()->string(), u"");
    EXPECT_EQ(upper->intrinsicContentSize().height, 80);

    // The inset and the minimum height count too, and ask for a new size.
    before = sizeChanges;
    upper->set_minHeight(30);
    upper->set_inset(4);
    // One request for each setter, with no text change needed.
    EXPECT_EQ(sizeChanges - before, 2);
    upper->setText(u"x");
    // The new inset of 4 counts twice, giving 8. One line may be lower or higher than the minimum
    // of 30, hence the maximum.
    EXPECT_EQ(upper->intrinsicContentSize().height, 8 + std::max(30.0, geom_heightForWidth(text()->attributedString(), 300)));
}

TEST_F(AutoExpanding, ReturnSelectsAndSendsTheActionTabMovesOnAndLeavingSendsItAgain)
{
    upper->focus();
    KitTest::typeText(window.get(), "ab");
    // Return must not insert a line break: the text stays "ab", all of it is selected and the
    // focus does not move.
    key(Qt::Key_Return);
    EXPECT_EQ(text()->string(), u"ab");
    EXPECT_EQ(text()->selectedRange(), (TextRange{0, 2}));
    EXPECT_EQ(window->firstResponder(), text());
    EXPECT_EQ(senders, (std::vector<ZFoundation::Object*>{upper.get()}));

    key(Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), lower->_textView());
    EXPECT_TRUE(lower->_textView()->widgetHasFocus());
    // The second entry comes from leaving the field, even though Return had already sent the same
    // text.
    EXPECT_EQ(senders, (std::vector<ZFoundation::Object*>{upper.get(), upper.get()}));
    // Return keeps the focus period; leaving has ended it by the time the action arrives.
    EXPECT_NE(undoManagersAtAction[0], nullptr);
    EXPECT_EQ(undoManagersAtAction[1], nullptr);
    // Leaving collapsed the selection.
    EXPECT_EQ(text()->selectedRange(), (TextRange{0, 0}));

    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->firstResponder(), text());
    // The lower editor sends on leaving too, although nothing was typed into it.
    EXPECT_EQ(senders.back(), lower.get());
    // Still empty, so neither Tab nor Shift+Tab was taken as input.
    EXPECT_EQ(lower->_textView()->string(), u"");
}

TEST_F(AutoExpanding, EveryPeriodOfFocusHasItsOwnUndoHistory)
{
    EXPECT_EQ(upper->_tempUndoManager(), nullptr);
    upper->focus();
    ASSERT_NE(upper->_tempUndoManager(), nullptr);
    KitTest::typeText(window.get(), "abc");
    // Moving on ends the period and its manager, and with it the history of typing "abc".
    key(Qt::Key_Tab);
    EXPECT_EQ(upper->_tempUndoManager(), nullptr);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    // Back in the field, typing at its start: nothing of before can be undone.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text()->string(), u"abc");
    // Leaving collapsed the selection to the start, so the new character lands in front: "dabc".
    KitTest::typeText(window.get(), "d");
    EXPECT_EQ(text()->string(), u"dabc");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text()->string(), u"abc");
    // One undo too many is harmless: the history of this period is empty, and "abc" belongs to the
    // earlier one.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text()->string(), u"abc");
    // The surplus undo has not emptied the redo side, so "d" comes back.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text()->string(), u"dabc");
}

TEST_F(AutoExpanding, ThePlaceholderShowsWhileTheTextIsEmptyEvenWithFocus)
{
    upper->set_placeholderString(u"Title");
    upper->setPlaceholderTextColor(Color(1, 0, 0, 1));
    upper->focus();
    // Settles first so that pending repaints are in the picture, then counts clearly red pixels.
    // The thresholds leave out the pale, smoothed edges of the glyphs.
    auto redPixels = [this] {
        KitTest::settle();
        QImage image = text()->editor()->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++count;
        return count;
    };
    // A low bound rather than an exact count, because the number of red pixels depends on the
    // font.
    EXPECT_GT(redPixels(), 20);
    KitTest::typeText(window.get(), "a");
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(AutoExpanding, AssistiveTechnologySeesAGroupHoldingTheTextField)
{
    upper->setText(u"Buy milk");
    QAccessibleInterface* group = upper->accessible();
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    ASSERT_EQ(group->childCount(), 1);
    QAccessibleInterface* field = group->child(0);
    // The group hands out the text view's own element, not a second one describing the same text.
    EXPECT_EQ(field, text()->accessible());
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Value), "Buy milk");
    QPoint middle = field->rect().center();
    EXPECT_EQ(group->childAt(middle.x(), middle.y()), field);
    // In the inset around the text there is nothing.
    QPoint corner = group->rect().topLeft() + QPoint(2, 2);
    // Two points in from the corner is less than the default inset of 8, so the point hits the
    // group but not the field.
    EXPECT_EQ(group->childAt(corner.x(), corner.y()), nullptr);
}
