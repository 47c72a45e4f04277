#pragma once
// The application's main menu, shown as the main window's menu bar: File,
// Edit, Task, View, Window and Help with the window's and the application's
// commands and their keys (Ctrl on Linux), and the Debug menu when the
// developer tweak asks for it. Items find their targets through the
// responder chain and are validated by them; the application delegate,
// last in the chain, gives the task commands their default titles.

#include "Platform/Kit/Menu.h"

namespace MainMenu {

// A new main menu (one reference for the caller).
Kit::Menu* make(bool withDebugMenu);
// The item with that action in the menu's submenus, or null.
Kit::MenuItem* itemWithAction(Kit::Menu* mainMenu, Kit::Selector action);

Kit::Selector quit();
Kit::Selector closeWindow();
Kit::Selector checkForUpdates();
Kit::Selector printContent();
Kit::Selector showAboutBox();
Kit::Selector showPreferences();
Kit::Selector changeDefaultList();
Kit::Selector showDelegatesAndLocations();
Kit::Selector reportBug();
Kit::Selector followOnTwitter();
Kit::Selector likeOnFacebook();
// The Debug menu's window of the graph's in-place editor.
Kit::Selector showDebugVertexEditor();

} // namespace MainMenu
