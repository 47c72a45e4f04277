// The sidebar's commands in the launched application, whose main window
// controller runs the actions: validation and titles for lists, tags,
// fixed items and the placeholder default list; delete asking first and
// leaving a neighbour selected; the Delete key; duplicate; renaming a new
// list; the context menu of items.

#include "Components/MainWindow/AppDelegate.h"

#include "support/ActionTestSupport.h"
#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"
#include "support/LaunchedSidebar.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/TextField.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
namespace S = ActionSelectors;

// Runs the sidebar's commands against a launched application and checks the model, the selection
// and the alerts afterwards. The tests first add lists and a tag to the new database; section 0
// then holds the lists, 1 and 2 the fixed items and 3 the tags. Work may finish after an action
// returns, so the tests settle and usually drain before they look at the model. Answers to alerts
// are queued before the action that raises them.
class SidebarCommandsTest : public SidebarTest::LaunchedSidebarFixture {};

} // namespace

TEST_F(SidebarCommandsTest, ValidationAndTitlesFollowTheSelectedAndTheClickedItem)
{
    // The one list of a new database cannot be deleted.
    ASSERT_EQ(sidebar->sections()[0]->items.size(), 1u);
    ASSERT_TRUE(sidebar->selectItem(model->defaultList()));
    EXPECT_FALSE(validate(S::deleteSelection()));
    // Copying needs no second list, so it stays enabled where deleting is refused.
    EXPECT_TRUE(validate(S::duplicate()));
    addListsAndTag();

    struct Case {
        const char* name;
        Kit::IndexPath path;
        // Expected for the selected item and again for the clicked one.
        bool deletes, duplicates, edits;
        const char* editTitle;
    };
    const Case cases[] = {
        {"a list", {0, 1}, true, true, true, "MenuItemEditList"},
        {"a tag", {3, 0}, true, false, true, "MenuItemEditTag"},
        {"Actual", {1, 0}, false, false, false, "MenuItemEdit"},
        {"Today", {2, 0}, false, false, false, "MenuItemEdit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sidebar->selectAndReveal(c.path);
        std::u16string title;
        EXPECT_EQ(validate(S::deleteSelection()), c.deletes);
        EXPECT_EQ(validate(S::duplicate(), &title), c.duplicates);
        // The title is filled in even when the command is disabled: Duplicate keeps one title
        // throughout, while Edit names the kind of item or falls back to the plain form.
        EXPECT_EQ(title, ActionSupport::localized("MenuItemDuplicate"));
        EXPECT_EQ(validate(S::edit(), &title), c.edits);
        EXPECT_EQ(title, ActionSupport::localized(c.editTitle));
        // The contextual forms ask about the clicked item, whatever is selected.
        sidebar->selectAndReveal({1, 0});
        ObjPtr<Kit::Menu> menu = rightClick(c.path);
        // The items that can be edited are also the ones that have a context menu, so one flag
        // serves for both.
        EXPECT_EQ(menu != nullptr, c.edits);
        // Actual is selected at this point and allows none of these commands, so a yes can only
        // come from the clicked item.
        EXPECT_EQ(validate(S::contextualDelete()), c.deletes);
        EXPECT_EQ(validate(S::contextualDuplicate()), c.duplicates);
        EXPECT_EQ(validate(S::contextualEdit()), c.edits);
        // Ends this round's click before the next; for the fixed items the menu passed is null.
        sidebar->collectionView()->menuDidClose(menu.get());
    }
}

TEST_F(SidebarCommandsTest, DeleteAsksFirstThenTheListGoesAndANeighbourStaysSelected)
{
    addListsAndTag();
    // The factory lets go of a deleted list's wrapper.
    ObjPtr<ListWrapper> deleted(work);
    ASSERT_TRUE(sidebar->selectItem(work));
    ActionTest::ScriptedAlertPresenter alerts;
    // The first button confirms the deletion, the second, used further down, cancels it.
    alerts.script.push_back(Kit::AlertFirstButtonReturn);
    sidebar->performAction(S::deleteSelection(), nullptr);
    KitTest::settle();
    drain();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(deleted->isDeleted());
    EXPECT_EQ(listTitles(), (std::vector<std::u16string>{u"Tasks", u"Home"}));
    auto* selected = dynamic_cast<ListContainerNode*>(sidebar->selectedNode());
    ASSERT_TRUE(selected);
    // Work was the last of the three lists, so the selection falls back to Home, the one before
    // it.
    EXPECT_EQ(selected->list(), home);

    // Cancelled, nothing goes.
    alerts.script.push_back(Kit::AlertSecondButtonReturn);
    // Home is still selected from the deletion above, so this request is about it.
    sidebar->performAction(S::deleteSelection(), nullptr);
    KitTest::settle();
    EXPECT_EQ(alerts.shown.size(), 2u);
    EXPECT_FALSE(home->isDeleted());
}

TEST_F(SidebarCommandsTest, TheDeleteKeyDeletesListsWhileTwoRemainAndTagsAlways)
{
    addListsAndTag();
    ActionTest::ScriptedAlertPresenter alerts;
    struct Step {
        ModelObjectWrapper* selected;
        bool asks;
    };
    // The order matters: the tag goes first and leaves the lists at three, then Work and Home
    // bring them down to one. Each list is thus deleted while another remains.
    for (Step step : {Step{tag, true}, Step{work, true}, Step{home, true}}) {
        ASSERT_TRUE(sidebar->selectItem(step.selected));
        size_t before = alerts.shown.size();
        alerts.script.push_back(Kit::AlertFirstButtonReturn);
        // The key press goes to the window's first responder, so focus is put on the collection
        // view again in each round.
        window->makeFirstResponder(sidebar->collectionView());
        KitTest::keyClick(window, Qt::Key_Delete);
        KitTest::settle();
        drain();
        EXPECT_EQ(alerts.shown.size(), before + (step.asks ? 1 : 0));
    }
    // No answer is left waiting, so an alert raised from here on has none scripted.
    alerts.script.clear();
    // One list is left: the key does nothing.
    ASSERT_EQ(model->containerLists()->objectsCount(), 1u);
    sidebar->selectAndReveal({0, 0});
    size_t before = alerts.shown.size();
    KitTest::keyClick(window, Qt::Key_Delete);
    KitTest::settle();
    // Not even the question may appear; the unchanged list count alone would not show that.
    EXPECT_EQ(alerts.shown.size(), before);
    EXPECT_EQ(model->containerLists()->objectsCount(), 1u);
}

TEST_F(SidebarCommandsTest, DuplicateCopiesTheListAndANewListOpensForRenaming)
{
    addListsAndTag();
    ASSERT_TRUE(sidebar->selectItem(work));
    // Counted after the lists were added, so the check below sees only the copy.
    uint64_t lists = model->containerLists()->objectsCount();
    sidebar->performAction(S::duplicate(), nullptr);
    KitTest::settle();
    drain();
    EXPECT_EQ(model->containerLists()->objectsCount(), lists + 1);

    // A new list, as the plus button adds it, is selected with its title open.
    window->makeKeyAndOrderFront();
    // Sent to the window controller, not to the sidebar as above; the sidebar must still end up
    // selecting and editing the new list.
    controller->performAction(S::newList(), nullptr);
    KitTest::settle();
    drain();
    ASSERT_NE(sidebar->editingNode(), nullptr);
    EXPECT_EQ(sidebar->editingNode(), sidebar->selectedNode());
    ASSERT_TRUE(sidebar->editingItem()->textField());
    EXPECT_TRUE(sidebar->editingItem()->textField()->isBeingEdited());
    // Closes the open title so that the test does not end in the middle of an edit.
    sidebar->editingItem()->endEditing(true);
}
