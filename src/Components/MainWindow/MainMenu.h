#pragma once
// The main window's menus: File, Edit, View and Help with the window's and
// the application's commands and their keys, and the Debug menu when the
// developer tweak asks for it. Items find their targets through the
// responder chain and are validated by them.

#include "Platform/Kit/Menu.h"

#include <string>
#include <utility>
#include <vector>

namespace MainMenu {

struct TopLevelMenu {
    std::u16string title;
    ZFoundation::ObjPtr<Kit::Menu> menu;
};

std::vector<TopLevelMenu> make(bool withDebugMenu);
// The item with that action in any of the menus, or null.
Kit::MenuItem* itemWithAction(const std::vector<TopLevelMenu>& menus, Kit::Selector action);

Kit::Selector quit();
Kit::Selector closeWindow();
Kit::Selector checkForUpdates();
Kit::Selector printContent();

} // namespace MainMenu
