/*
 * Builds the menu bar as a two-level tree: top items that carry a submenu, and command items that
 * carry a title, a selector and perhaps a key. No item knows its target; the selector's name is
 * the link to whoever handles the command. The functions returning selectors give other code the
 * names used in the tree, and itemWithAction finds an item again by such a selector.
 */
#include "Components/MainWindow/MainMenu.h"

#include "Actions/ActionSupport.h"

using ActionSupport::localized;
using ZFoundation::adopt;

namespace MainMenu {

// The names here and the literals in make have to stay equal. itemWithAction(menu, quit()) finds
// the Quit item because both say "terminate:"; a change on one side alone would make the search
// return null.
Kit::Selector quit() { return Kit::Selector("terminate:"); }
Kit::Selector closeWindow() { return Kit::Selector("performClose:"); }
Kit::Selector checkForUpdates() { return Kit::Selector("checkForUpdates:"); }
Kit::Selector printContent() { return Kit::Selector("printContent:"); }
Kit::Selector showAboutBox() { return Kit::Selector("showAboutBox:"); }
Kit::Selector showPreferences() { return Kit::Selector("showPreferences:"); }
Kit::Selector changeDefaultList() { return Kit::Selector("changeDefaultList:"); }
Kit::Selector showDelegatesAndLocations() { return Kit::Selector("showDelegatesAndLocations:"); }
Kit::Selector reportBug() { return Kit::Selector("reportBug:"); }
Kit::Selector followOnTwitter() { return Kit::Selector("followOnTwitter:"); }
Kit::Selector likeOnFacebook() { return Kit::Selector("likeOnFacebook:"); }
Kit::Selector showDebugVertexEditor() { return Kit::Selector("showDebugVertexEditor:"); }

namespace {

// `key`: a lower-case letter or digit is Ctrl+key, an upper-case letter Ctrl+Shift+key.
Kit::MenuItem* add(Kit::Menu* menu, const char* titleKey, const char* action, const std::u16string& key = {})
{
    // The title key is used twice: to look up the text shown and, unchanged, as the identifier, so
    // an item can be recognised whatever the language.
    Kit::MenuItem* item = menu->addItem(localized(titleKey), Kit::Selector(action), key);
    item->setIdentifier(titleKey);
    return item;
}

Kit::Menu* addSubmenu(Kit::Menu* mainMenu, const std::u16string& title)
{
    // The local reference ends with this function. The returned pointer is borrowed and relies on
    // the item keeping the submenu.
    auto submenu = adopt(new Kit::Menu(title));
    Kit::MenuItem* item = mainMenu->addItem(title, Kit::Selector());
    item->setSubmenu(submenu.get());
    return submenu.get();
}

} // namespace

Kit::Menu* make(bool withDebugMenu)
{
    // Not adopted, unlike the submenus, because the reference passes to the caller.
    auto* mainMenu = new Kit::Menu(u"Main");

    Kit::Menu* file = addSubmenu(mainMenu, localized("MenuFile"));
    // The case of the key matters: "n" gives Ctrl+N for a task, "N" gives Ctrl+Shift+N for a list.
    add(file, "MenuItemNewTask", "newTask:", u"n");
    add(file, "MenuItemNewList", "newList:", u"N");
    add(file, "MenuItemNewTag", "newTag:");
    file->addSeparator();
    add(file, "MenuItemImportGraphML", "importFromGraphML:");
    add(file, "MenuItemExportCSV", "exportToCSV:");
    file->addSeparator();
    // The graph or the list, whichever has the selection, fills its submenu when it is validated.
    add(file, "MenuItemShare", "share:");
    file->addSeparator();
    add(file, "MenuItemPrint", "printContent:", u"p");
    file->addSeparator();
    add(file, "MenuItemLogIn", "toggleLogin:");
    add(file, "MenuItemSyncNow", "sync:");
    file->addSeparator();
    add(file, "MenuItemDeleteAllData", "deleteAllData:");
    file->addSeparator();
    // The main window controller handles performClose: by hiding the window, so ending the program
    // needs the separate terminate: command.
    add(file, "MenuItemClose", "performClose:", u"w");
    add(file, "MenuItemQuit", "terminate:", u"q");

    Kit::Menu* edit = addSubmenu(mainMenu, localized("MenuEdit"));
    add(edit, "MenuItemFind", "performFindPanelAction:", u"f");
    edit->addSeparator();
    add(edit, "MenuItemPreferences", "showPreferences:", u",");

    Kit::Menu* task = addSubmenu(mainMenu, localized("MenuTask"));
    add(task, "MenuItemEdit", "edit:");
    add(task, "MenuItemDuplicate", "duplicate:");
    add(task, "MenuItemMarkAsComplete", "toggleCompletionFromMenu:");
    task->addSeparator();
    add(task, "MenuItemAddTaskThatEnablesSelectedTask", "addTaskThatEnables:");
    add(task, "MenuItemAddTaskThatDependsFromSelectedTask", "addTaskThatDepends:");
    add(task, "MenuItemInsertTask", "insertTask:");
    add(task, "MenuItemInvertEdge", "invertEdge:");

    Kit::Menu* view = addSubmenu(mainMenu, localized("MenuView"));
    // Keys 1 and 2 stand for tab indices 0 and 1 in MainWindowController, whose validateMenuItem
    // also sets the check mark on the selected one.
    add(view, "TabNameGraph", "switchToGraph:", u"1");
    add(view, "TabNameList", "switchToList:", u"2");
    view->addSeparator();
    // The identifier set by add is replaced here, so this item is found as
    // "MenuItemToggleCompletionState" and not by its title key.
    add(view, "SwitchShowCompleted", "toggleCompletionStateFromMenu:")->setIdentifier("MenuItemToggleCompletionState");

    Kit::Menu* windows = addSubmenu(mainMenu, localized("MenuWindow"));
    // Titled with the application's name when validated.
    add(windows, "MenuItemMainWindow", "showMainWindow:");
    windows->addSeparator();
    add(windows, "MenuItemDelegatesAndLocations", "showDelegatesAndLocations:");

    if (withDebugMenu) {
        Kit::Menu* debug = addSubmenu(mainMenu, u"Debug");
        // Added without the helper, so its title is the same in all languages and no identifier is
        // set.
        debug->addItem(u"Graph Vertex Editor", showDebugVertexEditor());
    }

    Kit::Menu* help = addSubmenu(mainMenu, localized("MenuHelp"));
    add(help, "MenuItemCheckForUpdates", "checkForUpdates:");
    help->addSeparator();
    add(help, "MenuItemProvideFeedback", "reportBug:");
    add(help, "MenuItemFollowOnTwitter", "followOnTwitter:");
    add(help, "MenuItemLineOnFacebook", "likeOnFacebook:");
    help->addSeparator();
    add(help, "MenuItemAbout", "showAboutBox:");
    return mainMenu;
}

// Looks exactly one level down: the top items themselves and menus nested inside a submenu are not
// compared. When two items share an action the first in menu order wins. The result is borrowed
// from the menu.
Kit::MenuItem* itemWithAction(Kit::Menu* mainMenu, Kit::Selector action)
{
    for (const auto& top : mainMenu->items())
        if (Kit::Menu* submenu = top->submenu())
            for (const auto& item : submenu->items())
                if (item->action() == action)
                    return item.get();
    return nullptr;
}

} // namespace MainMenu
