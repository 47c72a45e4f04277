/*
 * Sends key clicks through a shown window and checks both the events that reach the first
 * responder and the way Tab moves the first responder. Each test builds its window, adds recording
 * views to the content view and makes one of them first responder before any key goes out, because
 * the window delivers keys to that view. The first test reads the events back from the view's
 * record, the second reads the window's first responder after each key.
 */
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;

TEST(KeyEvents, QtKeysArriveWithThePlatformKeyCodesAndModifierBits)
{
    auto window = KitTest::shownWindow();
    auto view = adopt(new RecordingView("v", {0, 0, 50, 50}, nullptr));
    window->contentView()->addSubview(view.get());
    window->makeFirstResponder(view.get());

    const uint64_t shift = ModifierFlag::Shift, command = ModifierFlag::Command, control = ModifierFlag::Control,
                   option = ModifierFlag::Option;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Qt reports Shift+Tab as a key of its own, Backtab. It must arrive with Tab's code 48, so
        // the shift bit alone tells the two apart.
        uint16_t keyCode;
        // Compared for equality, so a stray bit fails as well: the keypad Enter is sent with
        // KeypadModifier and must still arrive with 0.
        uint64_t flags;
    } cases[] = {
        {Qt::Key_Tab, {}, 48, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, 48, shift},
        {Qt::Key_Space, {}, 49, 0},
        {Qt::Key_Return, {}, 36, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 76, 0},
        {Qt::Key_Escape, {}, 53, 0},
        {Qt::Key_Backspace, {}, 51, 0},
        {Qt::Key_Left, {}, 123, 0},
        {Qt::Key_Right, {}, 124, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 125, shift},
        {Qt::Key_Up, {}, 126, 0},
        // On Linux the Ctrl key is the Command key; the Meta key is Control.
        {Qt::Key_A, Qt::ControlModifier, KeyCode::Unknown, command},
        {Qt::Key_A, Qt::MetaModifier, KeyCode::Unknown, control},
        {Qt::Key_A, Qt::AltModifier, KeyCode::Unknown, option},
        {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, KeyCode::Unknown,
         shift | command | option | control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Without this, a key that never arrived could be judged by the events of the case before.
        view->lastEvents.clear();
        KitTest::keyClick(window.get(), c.key, c.modifiers);
        const Event& down = view->last("keyDown");
        EXPECT_EQ(down.type(), EventType::KeyDown);
        EXPECT_EQ(down.keyCode(), c.keyCode);
        EXPECT_EQ(down.modifierFlags(), c.flags);
        EXPECT_EQ(down.window(), window.get());
        EXPECT_EQ(view->last("keyUp").keyCode(), c.keyCode);
    }
    KitTest::keyClick(window.get(), Qt::Key_A);
    EXPECT_EQ(view->last("keyDown").characters(), u"a");
}

TEST(KeyEvents, TabAndShiftTabWalkTheKeyViewLoop)
{
    auto window = KitTest::shownWindow();
    std::vector<ObjPtr<RecordingView>> views;
    for (const char* name : {"first", "plain", "second", "hidden", "third"}) {
        auto v = adopt(new RecordingView(name, {0, 0, 10, 10}, nullptr, false, true));
        v->acceptsFocus = std::string(name) != "plain";
        window->contentView()->addSubview(v.get());
        views.push_back(v);
    }
    // views[3] is out of the loop because it is hidden, views[1] because it refuses focus; 0, 2
    // and 4 remain.
    views[3]->setHidden(true);
    window->makeFirstResponder(views[0].get());

    std::vector<Responder*> visited;
    auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        KitTest::keyClick(window.get(), key, modifiers);
        visited.push_back(window->firstResponder());
    };
    // Starting from views[0], Tab gives 2, then 4, then wraps to 0; Shift+Tab wraps back to 4 and
    // then gives 2.
    step(Qt::Key_Tab, {});
    step(Qt::Key_Tab, {});
    step(Qt::Key_Tab, {});
    step(Qt::Key_Backtab, Qt::ShiftModifier);
    step(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(visited, (std::vector<Responder*>{views[2].get(), views[4].get(), views[0].get(), views[4].get(),
                                                views[2].get()}));
}
