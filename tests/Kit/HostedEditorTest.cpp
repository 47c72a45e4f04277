/*
 * Tests text views and text fields whose editing is done by a Qt widget placed over the window's
 * host widget. The widget has to follow its view: geometry, clipping, visibility and Qt's focus
 * are kept in step with the view tree and the window's first responder. Because the widget is
 * brought up to date after the view changes, the tests let things settle before they look at it.
 * Keys are typed through the window, and the outcome is read from the view's text, the delegate's
 * log, the clipboard or the pixels on screen. The second half puts fields through tabbing,
 * actions, formatters and secure entry.
 */
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Beep.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/TextView.h"
#include "support/EditorTestSupport.h"
#include "support/FilledView.h"
#include "support/PixelSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// A window with two editors one above the other; just the first has a delegate, so the entries in
// its log come from that view alone.
class HostedEditors : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<TextView> first;
    ObjPtr<TextView> second;
    KitTest::NotingTextDelegate firstDelegate;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 300, 200});
        first = adopt(new TextView({10, 110, 200, 60}));
        second = adopt(new TextView({10, 20, 200, 60}));
        first->setDelegate(&firstDelegate);
        window->contentView()->addSubview(first.get());
        window->contentView()->addSubview(second.get());
        KitTest::settle();
    }
    void TearDown() override
    {
        // The delegate is declared after the view and is therefore destroyed before it. Detaching
        // it here keeps the view from calling an object that is gone.
        first->setDelegate(nullptr);
        if (window)
            window->orderOut();
    }
};

} // namespace

TEST_F(HostedEditors, TheEditorSitsOverTheViewAndFollowsItsGeometry)
{
    QWidget* editor = first->widget();
    EXPECT_EQ(editor->parentWidget(), window->host());
    EXPECT_TRUE(editor->isVisible());
    // Window y grows upward: the view's top edge (110 + 60) is 30 pixels below the top of 200.
    EXPECT_EQ(editor->geometry(), QRect(10, 30, 200, 60));

    first->setFrame({40, 100, 150, 50});
    KitTest::settle();
    // Qt counts from the top: the view's upper edge is at 100 + 50 = 150, which is 50 below the
    // window's top at 200.
    EXPECT_EQ(editor->geometry(), QRect(40, 50, 150, 50));

    window->makeFirstResponder(first.get());
    first->setHidden(true);
    KitTest::settle();
    EXPECT_FALSE(editor->isVisible());
    // The window takes over as first responder, and Qt's focus goes back to it.
    EXPECT_EQ(window->firstResponder(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), window->host());
    first->setHidden(false);
    KitTest::settle();
    EXPECT_TRUE(editor->isVisible());

    // A superview that clips the view clips the editor.
    auto clip = adopt(new View({0, 0, 100, 200}));
    window->contentView()->addSubview(clip.get());
    clip->addSubview(first.get());
    KitTest::settle();
    // The view starts at x 40 and the clip ends at 100, so 60 of its 150 columns are left. The
    // mask is in the editor's own coordinates and starts at 0.
    EXPECT_EQ(editor->mask().boundingRect(), QRect(0, 0, 60, 50));

    first->removeFromSuperview();
    EXPECT_FALSE(editor->isVisible());
    // Without a Qt parent the editor cannot be deleted along with the host widget; it belongs to
    // the view again.
    EXPECT_EQ(editor->parentWidget(), nullptr);
}

TEST_F(HostedEditors, AFirstResponderScrolledOutOfSightGetsTheKeysBackWhenItReturns)
{
    // A clipping holder: the editor moved past its edge is out of sight.
    auto clip = adopt(new View({0, 100, 250, 100}));
    window->contentView()->addSubview(clip.get());
    clip->addSubview(first.get());
    first->setFrame({10, 10, 200, 60});
    KitTest::settle();
    window->makeFirstResponder(first.get());
    ASSERT_EQ(QApplication::focusWidget(), first->widget());

    // The holder is 100 high, so a view at y 300 is wholly past its edge. It is clipped away but
    // not hidden, and that is why it stays first responder, unlike the hidden view in the test
    // before.
    first->setFrameOrigin({10, 300});
    KitTest::settle();
    EXPECT_FALSE(first->widget()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->host());
    EXPECT_EQ(window->firstResponder(), first.get()) << "out of sight it stays the first responder";

    first->setFrameOrigin({10, 10});
    KitTest::settle();
    EXPECT_TRUE(first->widget()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), first->widget());
    // Typing proves that the keys really arrive; the focus widget alone would not show that.
    KitTest::typeText(window.get(), "Back");
    EXPECT_EQ(first->string(), u"Back");
    first->removeFromSuperview();
}

TEST_F(HostedEditors, QtFocusAndTheFirstResponderFollowEachOther)
{
    ASSERT_TRUE(window->makeFirstResponder(first.get()));
    EXPECT_TRUE(first->widgetHasFocus());
    KitTest::typeText(window.get(), "abc");
    EXPECT_EQ(first->string(), u"abc");
    // One entry for each letter typed. Gaining the focus adds none.
    EXPECT_EQ(firstDelegate.log, (std::vector<std::string>{"change", "change", "change"}));

    // A click into the other editor makes its view first responder; the first ends editing.
    firstDelegate.log.clear();
    KitTest::click(second.get(), {5, 5});
    KitTest::settle();
    EXPECT_EQ(window->firstResponder(), second.get());
    EXPECT_TRUE(second->widgetHasFocus());
    EXPECT_EQ(firstDelegate.log, (std::vector<std::string>{"end"}));

    // A first responder elsewhere takes the keys back from Qt's editor.
    auto plain = adopt(new KitTest::RecordingView("plain", {250, 10, 20, 20}, nullptr));
    // It must accept focus before it can be made first responder. It has no log, but it still
    // keeps its last events for the check below.
    plain->acceptsFocus = true;
    window->contentView()->addSubview(plain.get());
    window->makeFirstResponder(plain.get());
    EXPECT_FALSE(second->widgetHasFocus());
    KitTest::keyClick(window.get(), Qt::Key_X);
    EXPECT_EQ(plain->last("keyDown").characters(), u"x");
    // The x went to the plain view alone, so Qt's editor was not still listening.
    EXPECT_EQ(second->string(), u"");
}

TEST_F(HostedEditors, ClickingAViewThatTakesNoFocusLeavesTheEditorEditing)
{
    // Here acceptsFocus is left unset, so the click reaches the view but moves neither the first
    // responder nor Qt's focus.
    auto plain = adopt(new KitTest::RecordingView("plain", {250, 10, 20, 20}, nullptr));
    window->contentView()->addSubview(plain.get());
    window->makeFirstResponder(first.get());
    KitTest::click(plain.get(), {10, 10});
    KitTest::settle();
    EXPECT_EQ(window->firstResponder(), first.get());
    KitTest::typeText(window.get(), "z");
    EXPECT_EQ(first->string(), u"z");
}

TEST_F(HostedEditors, TabShiftTabAndReturnReachTheDelegateAsCommandsFirst)
{
    window->makeFirstResponder(first.get());
    // Not handled: the text view inserts a tab and a line break; Shift-Tab inserts nothing.
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    KitTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(first->string(), u"\t\n");
    std::vector<std::string> commands;
    // The tab and the line break also log a change each. These are left out, so that the commands
    // can be compared by themselves.
    for (auto& entry : firstDelegate.log)
        if (entry != "change")
            commands.push_back(entry);
    EXPECT_EQ(commands, (std::vector<std::string>{"insertTab:", "insertBacktab:", "insertNewline:"}));

    // A delegate that handles the command stops the editor's own action: no tab or line break is
    // added and the focus stays. Enter on the keypad takes the same route as Return.
    firstDelegate.handlesCommands = true;
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    KitTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(first->string(), u"\t\n");
    EXPECT_EQ(window->firstResponder(), first.get());
}

TEST_F(HostedEditors, UndoGoesThroughTheDelegatesUndoManagerOnly)
{
    first->setAllowsUndo(true);
    window->makeFirstResponder(first.get());
    // Without an undo manager, Ctrl+Z does nothing.
    KitTest::typeText(window.get(), "ab");
    KitTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(first->string(), u"ab");

    // With one, the edits from then on can be undone, and no further back.
    firstDelegate.undoManager = adopt(new UndoManager());
    KitTest::typeText(window.get(), " cd");
    KitTest::keyClick(window.get(), Qt::Key_Return);
    first->insertText(u"e");
    EXPECT_EQ(first->string(), u"ab cd\ne");
    KitTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // Text inserted by the program is a step of its own, so one undo takes away just the e and
    // leaves the line break typed before it.
    EXPECT_EQ(first->string(), u"ab cd\n");
    // How the typed letters are grouped into steps is left open: the loop undoes until the manager
    // has nothing more.
    while (firstDelegate.undoManager->canUndo())
        KitTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(first->string(), u"ab");
    // With the manager empty the key must do nothing. If Qt's own undo answered it, the "ab" would
    // go as well.
    KitTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(first->string(), u"ab");
    while (firstDelegate.undoManager->canRedo())
        KitTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(first->string(), u"ab cd\ne");
}

TEST_F(HostedEditors, SettingTheTextTellsNoDelegateAndRecolouringEditsNothing)
{
    first->setAllowsUndo(true);
    firstDelegate.undoManager = adopt(new UndoManager());
    // Line breaks and no-break spaces come back as they went in.
    first->setString(u"hello\nwor\u00A0d");
    // Qt's toPlainText gives a no-break space back as an ordinary one, so this text would show if
    // the view passed that on.
    EXPECT_EQ(first->string(), u"hello\nwor\u00A0d");
    first->setString(u"hello\nworld");
    EXPECT_EQ(first->length(), 11u);
    first->setColorRanges({{{3, 5}, Color(1, 0, 0, 1)}});
    first->setFont(Font::systemFont(20));
    // Checked once after all the calls above. Undo is allowed and a manager is in place from the
    // start, so an edit recorded by any of them would show up here.
    EXPECT_TRUE(firstDelegate.log.empty());
    EXPECT_FALSE(firstDelegate.undoManager->canUndo());
    // The colours are display only: the text and its attributes besides them stay.
    AttributedString text = first->attributedString();
    EXPECT_EQ(text.string(), u"hello\nworld");
    EXPECT_EQ(text.fontAt(0).pointSize(), 20);
    // Index 4 lies in the coloured range, which starts at 3. Index 8 is beyond it and has the
    // view's normal text colour.
    EXPECT_EQ(text.attributesAt(4).foreground->rgba(), (RGBA{1, 0, 0, 1}));
    EXPECT_EQ(text.attributesAt(8).foreground->rgba(), first->textColor().rgba());
}

TEST_F(HostedEditors, AViewDestroyedAfterItsWindowTakesItsEditorAlong)
{
    window->makeFirstResponder(first.get());
    // A QPointer turns null when its widget is deleted, so the later check can tell an editor that
    // was kept from one that died with the window.
    QPointer<QWidget> editor = first->widget();
    // The fixture still holds the view, so it outlives the window it was in.
    window.reset();
    KitTest::settle();
    // The view keeps its editor, out of sight, for the next window.
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), nullptr);
    // Stored in the fixture's member, so that TearDown closes the new window.
    window = KitTest::shownWindow({100, 100, 300, 200});
    window->contentView()->addSubview(first.get());
    window->makeFirstResponder(first.get());
    KitTest::typeText(window.get(), "q");
    EXPECT_EQ(first->string(), u"q");
}

// What the window shows of an editor over a red view: its own white where
// it is in sight, the red where a superview clips it. The picture is the
// window's backing store, as the screen gets it.
TEST(HostedEditorPainting, AnEditorComingIntoSightPaintsOverWhatWasShownThere)
{
    struct Case {
        const char* name;
        double clipHeight; // from 40, half of the editor's 80, to this
    };
    for (const Case& c : {Case{"more of it in sight", 70}, Case{"all of it in sight", 80}}) {
        SCOPED_TRACE(c.name);
        ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 200});
        auto red = adopt(new KitTest::FilledView({10, 20, 200, 80}, Color(1, 0, 0)));
        auto clip = adopt(new View({10, 60, 200, 40}));
        auto editor = adopt(new TextView({0, -40, 200, 80}));
        window->contentView()->addSubview(red.get());
        window->contentView()->addSubview(clip.get());
        clip->addSubview(editor.get());
        KitTest::settle();
        // Reads back what is on the screen. Grabbing the host widget instead would paint it afresh
        // and hide an area that was not repainted.
        auto picture = [&] { return QGuiApplication::primaryScreen()->grabWindow(window->host()->winId()).toImage(); };
        // Window y 20 to 100 is the editor; the picture's rows count down from 200.
        QImage before = picture();
        // The clip shows window y 60 to 100, the upper half of the editor. So y 80 is the editor's
        // white, while at y 30 it is clipped and the red view shows.
        EXPECT_TRUE(KitTest::pixelIs(before, 100, 200 - 80, Qt::white)) << KitTest::describePixel(before, 100, 120);
        EXPECT_TRUE(KitTest::pixelIs(before, 100, 200 - 30, Qt::red)) << KitTest::describePixel(before, 100, 170);

        // The clip grows downwards; the editor stays where it is.
        clip->setFrame({10, 100 - c.clipHeight, 200, c.clipHeight});
        // Its origin is relative to the clip, whose bottom has moved down, so it has to change for
        // the editor to stay put: with a clip height of 70, the clip starts at 30 and 30 + (70 -
        // 80) = 20, as before.
        editor->setFrame({0, c.clipHeight - 80, 200, 80});
        KitTest::settle();
        QImage after = picture();
        // One point near the top, in sight all along, and one just above the clip's new lower
        // edge: y 32 for a height of 70, y 22 for 80. The second was red before.
        for (double y : {95.0, 100 - c.clipHeight + 2}) {
            int row = 200 - int(y);
            EXPECT_TRUE(KitTest::pixelIs(after, 100, row, Qt::white)) << KitTest::describePixel(after, 100, row);
        }
        window->orderOut();
    }
}

// ---- text fields

namespace {

// Takes texts of at most three units; proposes "OK" for "ok".
class ShortTextFormatter : public Formatter {
public:
    std::optional<std::u16string> stringForObjectValue(const ZFoundation::Object*) const override { return {}; }
    // Accepts whatever text it is given and writes no object; the tests look just at the field's
    // string.
    bool getObjectValue(ZFoundation::ObjPtr<ZFoundation::Object>*, const std::u16string&, std::u16string*) const override
    {
        return true;
    }
    // There are three answers: true lets the edit stand, false with a replacement puts that in its
    // place, and false alone refuses the edit and leaves the text as it was.
    bool isPartialStringValid(const std::u16string& partial, std::optional<std::u16string>* replacement,
                              std::u16string*) const override
    {
        // Has to come before the length test, which would accept these two units as they are.
        if (partial == u"ok") {
            *replacement = u"OK";
            return false;
        }
        return partial.size() <= 3;
    }
};

// Three stops for the Tab key, from top to bottom: a plain field, a recording view and a secure
// field. A target that is not in the window collects the senders of the action.
class Fields : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<TextField> top;
    ObjPtr<KitTest::RecordingView> middle;
    ObjPtr<TextField> bottom;
    ObjPtr<KitTest::RecordingView> target;
    Selector submitted{"submitted:"};
    // Plain pointers, compared by identity; they do not keep the senders alive.
    std::vector<ZFoundation::Object*> senders;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 300, 200});
        top = adopt(new TextField({10, 150, 200, 24}));
        middle = adopt(new KitTest::RecordingView("middle", {10, 100, 20, 20}, nullptr, false, true));
        // Without this the view could not become first responder, and Tab would have nowhere to
        // stop between the fields.
        middle->acceptsFocus = true;
        bottom = adopt(new TextField({10, 20, 200, 24}, true));
        // Never added to the window, so an action can reach it just through the field's target.
        target = adopt(new KitTest::RecordingView("target", {}, nullptr));
        target->setActionHandler(submitted, [this](ZFoundation::Object* sender) { senders.push_back(sender); });
        // The list's type is spelled out because the pointers are of different classes and no
        // common type could be deduced.
        for (View* v : std::initializer_list<View*>{top.get(), middle.get(), bottom.get()})
            window->contentView()->addSubview(v);
        KitTest::settle();
    }
    void TearDown() override { window->orderOut(); }
};

} // namespace

TEST_F(Fields, TabAndShiftTabWalkTheKeyViewLoopThroughFieldsAndViews)
{
    window->makeFirstResponder(top.get());
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), middle.get());
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->firstResponder(), bottom.get());
    EXPECT_TRUE(bottom->widgetHasFocus());
    KitTest::keyClick(window.get(), Qt::Key_Tab);
    // After the last view the loop starts again at the first, and going backwards from the first
    // leads to the last.
    EXPECT_EQ(window->firstResponder(), top.get());
    KitTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->firstResponder(), bottom.get());
    // The tabs moved the focus and left no character in the field.
    EXPECT_EQ(top->stringValue(), u"");
}

TEST_F(Fields, ReturnSelectsTheTextAndSendsTheAction)
{
    top->setTarget(target.get());
    top->setAction(submitted);
    window->makeFirstResponder(top.get());
    KitTest::typeText(window.get(), "mail");
    KitTest::keyClick(window.get(), Qt::Key_Return);
    // The field passes itself as the sender, and one Return sends one action.
    EXPECT_EQ(senders, (std::vector<ZFoundation::Object*>{top.get()}));
    // With the whole text selected, the next letters typed replace it.
    EXPECT_EQ(top->lineEdit()->selectedText(), "mail");
    EXPECT_EQ(window->firstResponder(), top.get());
}

TEST_F(Fields, TheFormatterJudgesEveryEditButNotTheProgram)
{
    top->setFormatter(adopt(new ShortTextFormatter()).get());
    window->makeFirstResponder(top.get());
    KitTest::typeText(window.get(), "abcd");
    // The d would make four units and is refused, so the three before it stay.
    EXPECT_EQ(top->stringValue(), u"abc");
    top->setStringValue(u"");
    KitTest::typeText(window.get(), "ok");
    // The o alone is fine; with the k the partial text is "ok", which is turned down and replaced
    // by "OK".
    EXPECT_EQ(top->stringValue(), u"OK");
    top->setStringValue(u"longer");
    // Six units, more than the formatter takes from typing: text set by the program does not pass
    // through it.
    EXPECT_EQ(top->stringValue(), u"longer");
}

TEST_F(Fields, ASecureFieldShowsAndTellsOnlyBulletsAndCopiesNothing)
{
    window->makeFirstResponder(bottom.get());
    KitTest::typeText(window.get(), "s3cret");
    EXPECT_EQ(bottom->stringValue(), u"s3cret");
    // A known text on the clipboard, so that a copy or cut that got through would be noticed.
    QGuiApplication::clipboard()->setText("before");
    KitTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    KitTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    KitTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // The cut must not remove the text either, since it could not be pasted back.
    EXPECT_EQ(bottom->stringValue(), u"s3cret");
    // Dragging the selection out would be another way for the text to leave the field.
    EXPECT_FALSE(bottom->lineEdit()->dragEnabled());
    EXPECT_NE(bottom->lineEdit()->displayText(), "s3cret");

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(bottom->lineEdit());
    ASSERT_NE(element, nullptr);
    // Six bullets (U+2022), one for each character typed: accessibility tools learn the length but
    // not the text.
    EXPECT_EQ(element->text(QAccessible::Value), QString(6, QChar(0x2022)));
    EXPECT_TRUE(element->state().passwordEdit);
    // This interface lets a tool read text piece by piece, so a secure field offers none.
    EXPECT_EQ(element->textInterface(), nullptr);
    // A plain field reads its text.
    top->setStringValue(u"plain");
    // The counterpart: it shows that the bullets come from the field being secure and not from the
    // way the value is queried.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(top->lineEdit())->text(QAccessible::Value), "plain");
}
