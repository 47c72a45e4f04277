#include "Components/MainWindow/MainMenu.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"

using ActionSupport::localized;
using ZFoundation::adopt;

namespace MainMenu {

Kit::Selector quit() { return Kit::Selector("terminate:"); }
Kit::Selector closeWindow() { return Kit::Selector("performClose:"); }
Kit::Selector checkForUpdates() { return Kit::Selector("checkForUpdates:"); }
Kit::Selector printContent() { return Kit::Selector("printContent:"); }

namespace {

Kit::MenuItem* add(Kit::Menu* menu, const char* titleKey, const char* action, const std::u16string& key = {})
{
    Kit::MenuItem* item = menu->addItem(localized(titleKey), Kit::Selector(action), key);
    item->setIdentifier(titleKey);
    return item;
}

} // namespace

std::vector<TopLevelMenu> make(bool withDebugMenu)
{
    std::vector<TopLevelMenu> menus;

    auto file = adopt(new Kit::Menu(localized("MenuFile")));
    add(file.get(), "MenuItemNewTask", "newTask:", u"Ctrl+N");
    add(file.get(), "MenuItemNewList", "newList:", u"Ctrl+Shift+N");
    add(file.get(), "MenuItemNewTag", "newTag:");
    file->addSeparator();
    add(file.get(), "MenuItemImportGraphML", "importFromGraphML:");
    add(file.get(), "MenuItemExportCSV", "exportToCSV:");
    file->addSeparator();
    add(file.get(), "MenuItemPrint", "printContent:", u"Ctrl+P");
    file->addSeparator();
    add(file.get(), "MenuItemClose", "performClose:", u"Ctrl+W");
    add(file.get(), "MenuItemQuit", "terminate:", u"Ctrl+Q");
    menus.push_back({file->title(), file});

    auto edit = adopt(new Kit::Menu(localized("MenuEdit")));
    add(edit.get(), "MenuItemFind", "performFindPanelAction:", u"Ctrl+F");
    menus.push_back({edit->title(), edit});

    auto view = adopt(new Kit::Menu(localized("MenuView")));
    add(view.get(), "TabNameGraph", "switchToGraph:", u"Ctrl+1");
    add(view.get(), "TabNameList", "switchToList:", u"Ctrl+2");
    view->addSeparator();
    add(view.get(), "SwitchShowCompleted", "toggleCompletionStateFromMenu:")->setIdentifier("MenuItemToggleCompletionState");
    menus.push_back({view->title(), view});

    if (withDebugMenu)
        menus.push_back({u"Debug", adopt(new Kit::Menu(u"Debug"))});

    auto help = adopt(new Kit::Menu(localized("MenuHelp")));
    add(help.get(), "MenuItemCheckForUpdates", "checkForUpdates:");
    menus.push_back({help->title(), help});
    return menus;
}

Kit::MenuItem* itemWithAction(const std::vector<TopLevelMenu>& menus, Kit::Selector action)
{
    for (const TopLevelMenu& top : menus)
        for (const auto& item : top.menu->items())
            if (item->action() == action)
                return item.get();
    return nullptr;
}

} // namespace MainMenu
