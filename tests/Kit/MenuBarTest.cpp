/*
 * Checks how a Menu set on a Window appears as a Qt menu bar and how choices made there come back
 * as actions. Most tests start from a MenuWindow, which makes a Commands view first responder and
 * then sets the menu, so items without a target are validated and answered by that view. Commands
 * counts the actions it receives, and a test changes its listsAllowed flag between two validations
 * to see an item go from refused to accepted. Qt is driven directly, by emitting menu signals,
 * triggering actions or sending key clicks, so no menu has to pop up.
 */
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuKeyEquivalent.h"
#include "Platform/Kit/QtMenuBar.h"
#include "Platform/Kit/WindowHost.h"
#include "support/KitTestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Takes "newTask:" and "newList:"; validates "newList:" as disabled and retitles "newTask:".
class Commands : public View {
public:
    Commands() : View({0, 0, 100, 100})
    {
        // The handlers only count, so a test can tell which of the two actions arrived and how
        // often.
        setActionHandler(Selector("newTask:"), [this](ZFoundation::Object*) { ++newTasks; });
        setActionHandler(Selector("newList:"), [this](ZFoundation::Object*) { ++newLists; });
    }
    bool acceptsFirstResponder() const override { return true; }
    // The answer becomes the item's enabled state. While listsAllowed is false, "newList:" gives
    // false || false and is refused; "newTask:" passes whatever the flag says.
    bool validateMenuItem(MenuItem* item) override
    {
        // Retitling during validation lets a test see that the new title reaches the Qt action as
        // well.
        if (item->action() == Selector("newTask:"))
            item->setTitle(u"New Task Here");
        return item->action() != Selector("newList:") || listsAllowed;
    }
    int newTasks = 0;
    int newLists = 0;
    // Tests flip this directly. The change shows only after the item has been validated again.
    bool listsAllowed = false;
};

// Builds a bar with the single entry File. The separator takes index 2 in it, so "Nobody's" is
// found at index 3.
ObjPtr<Menu> mainMenu()
{
    auto main = adopt(new Menu());
    auto file = adopt(new Menu(u"File"));
    file->addItem(u"New Task", Selector("newTask:"), u"n")->setIdentifier("MenuItemNewTask");
    // The capital letter implies Shift, which keeps this shortcut apart from the "n" of New Task.
    file->addItem(u"New List", Selector("newList:"), u"N")->setIdentifier("MenuItemNewList");
    file->addSeparator();
    // Commands registers no handler for this selector, so the item stays disabled for lack of a
    // taker, not because validation refused it.
    file->addItem(u"Nobody's", Selector("nobodyTakesThis:"), u"k");
    auto fileItem = adopt(new MenuItem(u"File", Selector()));
    fileItem->setSubmenu(file.get());
    main->addItem(fileItem.get());
    return main;
}

// The index must name an existing entry: value() gives a null action past the end, and menu() is
// called on the result directly.
QMenu* topMenu(Window* window, int index)
{
    auto* host = static_cast<WindowHost*>(window->host());
    return host->menuBar()->actions().value(index)->menu();
}

struct MenuWindow {
    MenuWindow()
    {
        window = KitTest::shownWindow({100, 100, 300, 200});
        commands = adopt(new Commands());
        window->contentView()->addSubview(commands.get());
        // Validation and actions start from the first responder. Without this line Commands would
        // not be on their path.
        window->makeFirstResponder(commands.get());
        menu = mainMenu();
        window->setMainMenu(menu.get());
    }
    ObjPtr<Window> window;
    ObjPtr<Commands> commands;
    ObjPtr<Menu> menu;
};

} // namespace

TEST(MenuBar, SitsAboveTheContentWhichKeepsItsSize)
{
    MenuWindow w;
    auto* host = static_cast<WindowHost*>(w.window->host());
    ASSERT_NE(host->menuBar(), nullptr);
    int bar = host->menuBarHeight();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(w.window->contentRect(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(w.window->frame(), (Rect{100, 100, 300, 200}));
    // The bar is added on top of the content's height instead of being taken from it: the host
    // grows to 200 plus the bar, while the window still reports 300 by 200.
    EXPECT_EQ(host->height(), 200 + bar);
    EXPECT_EQ(w.window->contentView()->frame(), (Rect{0, 0, 300, 200}));

    // Clicks still land on the view at its own coordinates.
    int presses = 0;
    // The pressed function has to be set before a click arrives, since calling an empty
    // std::function throws.
    struct Pressable : View {
        using View::View;
        std::function<void()> pressed;
        void mouseDown(const Event&) override { pressed(); }
    };
    auto target = adopt(new Pressable({150, 150, 40, 40}));
    target->pressed = [&] { ++presses; };
    w.window->contentView()->addSubview(target.get());
    // The point is 5 short of the view's upper y bound of 40, so a mapping that is off by more
    // than that in this direction misses the view.
    KitTest::click(target.get(), {20, 35});
    EXPECT_EQ(presses, 1);

    // A null menu removes the bar altogether, and the window's frame must not change with it.
    w.window->setMainMenu(nullptr);
    EXPECT_EQ(host->menuBar(), nullptr);
    EXPECT_EQ(w.window->frame(), (Rect{100, 100, 300, 200}));
}

TEST(MenuBar, MenusAreValidatedAsTheyOpen)
{
    MenuWindow w;
    QMenu* file = topMenu(w.window.get(), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "File");
    // Stands for the user opening the menu, which is the moment the items are validated.
    emit file->aboutToShow();
    QList<QAction*> actions = file->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isEnabled());
    // The text is the title, a tab and the shortcut. Comparing only up to the tab leaves the
    // spelling of the shortcut open.
    EXPECT_TRUE(actions[0]->text().startsWith("New Task Here\t")) << actions[0]->text().toStdString();
    EXPECT_EQ(actions[0]->objectName(), "MenuItemNewTask");
    EXPECT_FALSE(actions[1]->isEnabled()) << "its responder says no";
    EXPECT_FALSE(actions[3]->isEnabled()) << "no responder takes it";

    w.commands->listsAllowed = true;
    // The flag alone does not touch the QAction; the menu has to open again. The list fetched
    // earlier stays in use, so the test also relies on the actions surviving a second opening.
    emit file->aboutToHide();
    emit file->aboutToShow();
    EXPECT_TRUE(actions[1]->isEnabled());
    actions[1]->trigger();
    EXPECT_EQ(w.commands->newLists, 1);
}

TEST(MenuBar, ShortcutsSendTheirActionsOnlyWhenValid)
{
    MenuWindow w;
    KitTest::keyClick(w.window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w.commands->newTasks, 1);
    KitTest::keyClick(w.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.commands->newLists, 0) << "validation refuses it";
    // No menu is opened in this test, so the new answer has to be picked up by the key press
    // itself.
    w.commands->listsAllowed = true;
    KitTest::keyClick(w.window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.commands->newLists, 1);
    EXPECT_EQ(w.commands->newTasks, 1) << "Shift makes it another shortcut";
}

TEST(MenuBar, MenusAddedLaterAppear)
{
    MenuWindow w;
    auto debug = adopt(new Menu(u"Debug"));
    debug->addItem(u"Sync", Selector("sync:"), u"y");
    auto item = adopt(new MenuItem(u"Debug", Selector()));
    item->setSubmenu(debug.get());
    w.menu->addItem(item.get());
    // Lets queued work run before the bar is read, so that the bar may be updated later than the
    // menu.
    QCoreApplication::processEvents();
    QMenu* added = topMenu(w.window.get(), 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->title(), "Debug");
    w.menu->removeItem(item.get());
    QCoreApplication::processEvents();
    auto* host = static_cast<WindowHost*>(w.window->host());
    EXPECT_EQ(host->menuBar()->actions().size(), 1);
}

TEST(MenuBar, KeyEquivalentsBecomeQtShortcuts)
{
    KitTest::startApplication();
    struct Case {
        std::u16string key;
        uint64_t modifiers;
        QKeySequence expected;
    };
    // Command becomes Qt's CTRL and Option its ALT. The case of a letter decides on Shift: "n"
    // gives Ctrl+N and "N" gives Ctrl+Shift+N. Characters that print nothing stand for keys, such
    // as 0x7f for Backspace and the carriage return for Return.
    const Case cases[] = {
        {u"n", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {u"N", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {u",", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {u"1", ModifierFlag::Command | ModifierFlag::Option, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)},
        {u"\x7f", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {u"\r", 0, QKeySequence(Qt::Key_Return)},
        {std::u16string(1, char16_t(0xF703)), ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {u"", ModifierFlag::Command, QKeySequence()},
    };
    for (const Case& c : cases) {
        MenuItem item(u"Item", Selector("x:"), c.key);
        // Set for every row, 0 included, so the Return row does not depend on the mask a new item
        // starts with.
        item.setKeyEquivalentModifierMask(c.modifiers);
        EXPECT_EQ(keySequenceForMenuItem(item), c.expected) << c.expected.toString().toStdString();
    }
}

TEST(MenuBar, TheApplicationsMenuGoesToTheMainWindow)
{
    auto window = KitTest::shownWindow();
    auto menu = mainMenu();
    Application::shared()->setMainMenu(menu.get());
    // The menu was set first, so the window has to pick it up on becoming main. Clearing it
    // afterwards must also reach the window that is already main.
    Application::shared()->setMainWindow(window.get());
    EXPECT_EQ(window->mainMenu(), menu.get());
    Application::shared()->setMainMenu(nullptr);
    EXPECT_EQ(window->mainMenu(), nullptr);
    // The application object is shared between tests, so it must not keep this local window as its
    // main window.
    Application::shared()->setMainWindow(nullptr);
}
