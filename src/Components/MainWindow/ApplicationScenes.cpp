// The scenes of the application's storyboards, by the identifiers the
// controllers ask for.
#include "Components/Delegates/DelegatesAndLocationsWindowController.h"
#include "Components/GraphView/GraphViewController.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/Locations/LocationViewController.h"
#include "Components/MainWindow/AboutBox.h"
#include "Components/MainWindow/ConsentDialogWindowController.h"
#include "Components/MainWindow/IntroViewController.h"
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/Preferences.h"
#include "Controls/ColorPicker/ColorPickerViewController.h"
#include "Controls/DelegatesControl/DelegatePickerViewController.h"
#include "Controls/LocationsControl/LocationsPickerViewController.h"
#include "Controls/PickerControl/DatePickerViewController.h"
#include "Controls/TagsControl/TagPickerViewController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Sync/AuthenticationViewController.h"

// Fills the table that turns a storyboard name and an identifier into a new controller. Both
// strings form the key, so a lookup has to use the same pair as the entry here. The lambdas
// capture nothing, so each call builds a fresh object and no controller is shared between two
// requests. They all return a plain Object pointer, which leaves the caller to cast to the type it
// expects.
void registerApplicationScenes()
{
    // The identifier is only a lookup key and need not match the class: here
    // ListPlaceholderViewController yields a PlaceholderViewController.
    Kit::Storyboard::registerScene(AuxStoryboardName, "ListPlaceholderViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new PlaceholderViewController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, "IntroViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new IntroViewController()); });
    // The one scene registered under the sync storyboard's name.
    Kit::Storyboard::registerScene(SyncStoryboardName, "Login",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new AuthenticationViewController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, "AboutBoxWindowController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new AboutBoxWindowController()); });
    // The one scene registered under the preferences storyboard's name; the about box and the
    // consent dialog, also window controllers, are under the auxiliary one.
    Kit::Storyboard::registerScene(PreferencesStoryboardName, "PreferencesWindowController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new PreferencesWindowController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, "ConsentDialogWindowController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new ConsentDialogWindowController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, "DatePickerViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new DatePickerViewController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, "TagPickerViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new TagPickerViewController()); });
    // This entry and the other entries that use storyboardIdentifier take the key from the class
    // itself, so code that looks the scene up through the same constant stays in step when the
    // text changes.
    Kit::Storyboard::registerScene(AuxStoryboardName, DelegatePickerViewController::storyboardIdentifier,
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new DelegatePickerViewController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, LocationsPickerViewController::storyboardIdentifier,
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new LocationsPickerViewController()); });
    Kit::Storyboard::registerScene(AuxStoryboardName, LocationViewController::storyboardIdentifier,
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new LocationViewController()); });
    Kit::Storyboard::registerScene(MainStoryboardName, DelegatesAndLocationsWindowController::storyboardIdentifier, [] {
        return ZFoundation::adopt<ZFoundation::Object>(new DelegatesAndLocationsWindowController());
    });
    // Unlike the date, tag, delegate and location pickers, the colour picker is keyed under the
    // main storyboard, so asking for it with the auxiliary name would not find this entry.
    Kit::Storyboard::registerScene(MainStoryboardName, "ColorPickerViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new ColorPickerViewController()); });
    // This scene is a whole tree rather than a single controller: the sidebar on one side, and
    // tabs holding the graph and the list on the other.
    Kit::Storyboard::registerScene(MainStoryboardName, "ListSplitViewController",
                                   [] {
                                       // The tree is built from the leaves up, because each parent
                                       // takes its children in its constructor. The local pointers
                                       // keep the children alive until then and let go when the
                                       // lambda returns, so from that point the children live only
                                       // through the references their parents hold.
                                       auto sidebar = ZFoundation::adopt(new SidebarViewController());
                                       auto graph = ZFoundation::adopt(new GraphViewController());
                                       auto list = ZFoundation::adopt(new TaskListViewController());
                                       auto tabs =
                                           ZFoundation::adopt(new TasksTabViewController(graph.get(), list.get()));
                                       return ZFoundation::adopt<ZFoundation::Object>(
                                           new SidebarSplitViewController(sidebar.get(), tabs.get()));
                                   });
}
