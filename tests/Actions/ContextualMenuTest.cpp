// The six shared menus: their items, actions and identifiers, and their
// validation through the responder chain of the clicked view.

#include "Actions/ActionSelectors.h"
#include "Actions/ContextualMenuProvider.h"
#include "ActionsFixture.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/Responder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ActionTest;
using ZFoundation::adopt;

namespace {

// Takes the completion, edit, delete and share actions; validation names
// the completion item after the task (complete here), titles the share item
// and disables it, as a task view would without sharing services.
class TaskViewResponder : public Kit::Responder {
public:
    // Each handler notes the name of its action, captured by value because the loop variable is
    // gone when the handler runs. Duplicating and the two actions that add a task have no handler
    // here, which is why the table expects those items disabled.
    TaskViewResponder()
    {
        for (Kit::Selector s : {ActionSelectors::toggleCompletionFromMenu(), ActionSelectors::contextualEdit(),
                                ActionSelectors::deleteSelection(), ActionSelectors::share()})
            setActionHandler(s, [s](ZFoundation::Object*) { QuilloryTest::note("sent " + s.name()); });
    }
    bool validateMenuItem(Kit::MenuItem* item) override
    {
        if (item->action() == ActionSelectors::toggleCompletionFromMenu())
            item->setTitle(ActionSupport::localized("MenuItemMarkAsIncomplete"));
        // The title is set before the refusal, so the item reads properly even while it is
        // disabled.
        if (item->action() == ActionSelectors::share()) {
            item->setTitle(ActionSupport::localized("MenuItemShare"));
            return false;
        }
        // Enables the remaining items this responder has a handler for. Returning true does not
        // help an action without one: Duplicate stays disabled.
        return true;
    }
};

// Takes every sidebar and canvas action.
class SidebarResponder : public Kit::Responder {
public:
    // The handlers are empty because having one is enough to enable an item. Inserting a task and
    // the plain delete action are left out, so in the link menu only Invert Link is enabled.
    SidebarResponder()
    {
        for (Kit::Selector s : {ActionSelectors::newTask(), ActionSelectors::newList(), ActionSelectors::newTag(),
                                ActionSelectors::contextualEdit(), ActionSelectors::contextualDuplicate(),
                                ActionSelectors::contextualDelete(), ActionSelectors::invertEdge()})
            setActionHandler(s, [](ZFoundation::Object*) {});
    }
};

} // namespace

class ContextualMenuTest : public ActionsFixture {};

// Validates the six menus once, then compares them with the table item by item, and last compares
// their lengths so that an extra item cannot go unnoticed.
TEST_F(ContextualMenuTest, ItemsIdentifiersAndValidation)
{
    struct Row {
        Kit::Menu* (*menu)();
        const char* menuName;
        const char* title; // "-" for a separator
        const char* action;
        const char* identifier;
        bool enabled;
    };
    using P = ContextualMenuProvider;
    // Rows of one menu must stand together and in the order of its items, because the item index
    // is worked out from the position of the row and not stored in it.
    const Row rows[] = {
        {P::taskMenu, "task", "Mark as Incomplete", "toggleCompletionFromMenu:", "", true},
        {P::taskMenu, "task", "Edit", "contextualEdit:", "ContextualMenuItemEdit", true},
        {P::taskMenu, "task", "-", "", "", false},
        {P::taskMenu, "task", "Duplicate", "contextualDuplicate:", "ContextualMenuItemDuplicate", false},
        {P::taskMenu, "task", "Delete", "delete:", "ContextualMenuItemDelete", true},
        {P::taskMenu, "task", "-", "", "", false},
        {P::taskMenu, "task", "Add Task That Depends", "addTaskThatDepends:", "ContextualMenuItemAddTaskThatDepends",
         false},
        {P::taskMenu, "task", "Add Task That Enables", "addTaskThatEnables:", "ContextualMenuItemAddTaskThatEnables",
         false},
        {P::taskMenu, "task", "-", "", "", false},
        {P::taskMenu, "task", "Share", "share:", "", false},
        {P::edgeMenu, "link", "Invert Link", "invertEdge:", "", true},
        {P::edgeMenu, "link", "Insert Task", "insertTask:", "", false},
        {P::edgeMenu, "link", "-", "", "", false},
        {P::edgeMenu, "link", "Delete", "delete:", "ContextualMenuItemDelete", false},
        {P::listMenu, "list", "Edit", "contextualEdit:", "ContextualMenuItemEdit", true},
        {P::listMenu, "list", "-", "", "", false},
        {P::listMenu, "list", "Duplicate", "contextualDuplicate:", "ContextualMenuItemDuplicate", true},
        {P::listMenu, "list", "Delete", "contextualDelete:", "ContextualMenuItemDelete", true},
        {P::tagMenu, "tag", "Edit", "contextualEdit:", "ContextualMenuItemEdit", true},
        {P::tagMenu, "tag", "-", "", "", false},
        {P::tagMenu, "tag", "Delete", "contextualDelete:", "ContextualMenuItemDelete", true},
        {P::emptySidebarMenu, "sidebar", "New List", "newList:", "ContextualMenuItemNewList", true},
        {P::emptySidebarMenu, "sidebar", "New Tag", "newTag:", "ContextualMenuItemNewTag", true},
        {P::emptyCanvasMenu, "canvas", "New Task", "newTask:", "ContextualMenuItemNewTask", true},
        {P::emptyCanvasMenu, "canvas", "-", "", "", false},
        {P::emptyCanvasMenu, "canvas", "New List", "newList:", "ContextualMenuItemNewList", true},
        {P::emptyCanvasMenu, "canvas", "New Tag", "newTag:", "ContextualMenuItemNewTag", true},
    };
    auto taskView = adopt(new TaskViewResponder());
    auto sidebar = adopt(new SidebarResponder());
    // The menus are shared by the whole process, so this holds only as long as nothing has
    // validated the task menu earlier. The update that follows replaces the title.
    EXPECT_EQ(utf8(P::taskMenu()->itemAtIndex(0)->title()), "<<MARK AS COMPLETE>>") << "a placeholder until validated";
    P::taskMenu()->update(taskView.get());
    for (auto* menu : {P::edgeMenu(), P::listMenu(), P::tagMenu(), P::emptySidebarMenu(), P::emptyCanvasMenu()})
        menu->update(sidebar.get());

    Kit::Menu* current = nullptr;
    int index = 0;
    for (const Row& row : rows) {
        Kit::Menu* menu = row.menu();
        // Counts up within a menu and starts again at 0 when the menu changes: the ten task rows
        // get 0 to 9, and the first link row gets 0 again.
        index = menu == current ? index + 1 : 0;
        current = menu;
        SCOPED_TRACE(std::string(row.menuName) + " item " + std::to_string(index));
        Kit::MenuItem* item = menu->itemAtIndex(index);
        ASSERT_TRUE(item);
        // A separator has no title, action or identifier worth comparing, so the rest of its row,
        // the enabled column included, is not looked at.
        if (std::string(row.title) == "-") {
            EXPECT_TRUE(item->isSeparatorItem());
            continue;
        }
        EXPECT_EQ(utf8(item->title()), row.title);
        EXPECT_EQ(item->action().name(), row.action);
        EXPECT_EQ(item->identifier(), row.identifier);
        EXPECT_EQ(item->isEnabled(), row.enabled);
        // Without a target the action goes along the responder chain, which lets one shared menu
        // serve whichever view was clicked.
        EXPECT_EQ(item->target(), nullptr);
        EXPECT_TRUE(item->keyEquivalent().empty());
    }
    for (auto* menu : {P::taskMenu(), P::edgeMenu(), P::listMenu(), P::tagMenu(), P::emptySidebarMenu(),
                       P::emptyCanvasMenu()}) {
        // The walk above visits only items that have a row. Counting the rows finds items past the
        // last one: the link menu has four rows, so a fifth item would fail here.
        int rowsOfMenu = 0;
        for (const Row& row : rows)
            rowsOfMenu += row.menu() == menu;
        EXPECT_EQ(menu->numberOfItems(), rowsOfMenu) << "no item beyond the table";
    }
    EXPECT_EQ(P::taskMenu()->identifier(), "ContextualMenuTask");
    // The link menu carries no identifier, unlike the task menu.
    EXPECT_EQ(P::edgeMenu()->identifier(), "");
}

// One object of each class is made, and the menus are compared by address, which checks the choice
// of menu and the sharing together.
TEST_F(ContextualMenuTest, TheMenuFollowsTheClassOfTheClickedObjectAndIsShared)
{
    ListWrapper* tasks = list("Tasks");
    TaskWrapper* a = task(tasks, "A");
    EdgeWrapper* edge = link(a, task(tasks, "B"));
    TagWrapper* tag = facade->createNewTag();
    facade->commitChanges();
    EXPECT_EQ(ContextualMenuProvider::menuFor(a), ContextualMenuProvider::taskMenu());
    EXPECT_EQ(ContextualMenuProvider::menuFor(a), ContextualMenuProvider::menuFor(a));
    EXPECT_EQ(ContextualMenuProvider::menuFor(edge), ContextualMenuProvider::edgeMenu());
    EXPECT_EQ(ContextualMenuProvider::menuFor(tasks), ContextualMenuProvider::listMenu());
    EXPECT_EQ(ContextualMenuProvider::menuFor(tag), ContextualMenuProvider::tagMenu());
    // The observer is a plain string object, so it stands for a class that has no menu. Null gives
    // no menu either.
    EXPECT_EQ(ContextualMenuProvider::menuFor(commitObserver.get()), nullptr);
    EXPECT_EQ(ContextualMenuProvider::menuFor(nullptr), nullptr);
}

TEST_F(ContextualMenuTest, ChoosingAnItemSendsItsActionToTheValidatingResponder)
{
    auto taskView = adopt(new TaskViewResponder());
    Kit::Menu* menu = ContextualMenuProvider::taskMenu();
    // The indexes follow the task menu's order in the table above: 4 is Delete, 9 is Share and 3
    // is Duplicate. Share has a handler but its validation refuses; Duplicate has no handler at
    // all. Both end in false, and only Delete reaches the log.
    EXPECT_TRUE(Kit::Menu::performItem(menu->itemAtIndex(4), taskView.get()));
    EXPECT_FALSE(Kit::Menu::performItem(menu->itemAtIndex(9), taskView.get())) << "share is disabled";
    EXPECT_FALSE(Kit::Menu::performItem(menu->itemAtIndex(3), taskView.get())) << "nobody duplicates";
    EXPECT_EQ(log, std::vector<std::string>{"sent delete:"});
}

// Run under ThreadSanitizer by the project's test script.
TEST(ContextualMenuFirstUse, ThreadsAskingAtOnceGetTheOneMenu)
{
    // Sized before the threads start, so the vector never grows while they run and each thread
    // writes only its own element.
    std::vector<Kit::Menu*> seen(4);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop goes on changing it while the thread may not
    // have read it yet.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = ContextualMenuProvider::emptySidebarMenu(); });
    // Joining comes before the results are read; it makes the writes of the threads visible here.
    for (auto& t : threads)
        t.join();
    for (Kit::Menu* menu : seen)
        EXPECT_EQ(menu, ContextualMenuProvider::emptySidebarMenu());
    // Two items mean the menu was filled once. Filled by two threads it would hold four.
    EXPECT_EQ(seen[0]->numberOfItems(), 2);
}
