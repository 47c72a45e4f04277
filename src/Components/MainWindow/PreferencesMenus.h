#pragma once
// The menus of the preferences' two pop-ups: one item per list (choosing
// one makes it the default list, through the responder chain) and the
// reminder lead times. A stored lead time the fixed items do not offer gets
// an item of its own, so the menu never reads "Off" while reminders run.

#include "Platform/Kit/Menu.h"

class ListsContainerWrapper;
class MainDataProvider;

inline constexpr const char* DefaultListDidChangeNotification = "DefaultListDidChange";

class DefaultListUIController : public ZFoundation::Object {
    ZF_CLASS(DefaultListUIController)
public:
    explicit DefaultListUIController(MainDataProvider* database);
    ~DefaultListUIController() override;

    Kit::Menu* menu() const { return _menu.get(); }
    // The index of the database's default list in the menu; -1 when none.
    int indexOfDefaultList() const;
    void rebuildMenu();
    // Rebuilds the menu, then posts DefaultListDidChange.
    void listsDidChange();

private:
    MainDataProvider* _database;
    ListsContainerWrapper* _container;
    ZFoundation::ObjPtr<Kit::Menu> _menu;
};

class NotificationsUIController : public ZFoundation::Object {
    ZF_CLASS(NotificationsUIController)
public:
    // The lead times offered, in minutes; a separator, then -1 (no reminders).
    static constexpr long kOfferedMinutes[] = {0, 5, 10, 30, 60, 1440};

    explicit NotificationsUIController(MainDataProvider* database);

    Kit::Menu* menu() const { return _menu.get(); }
    // Fills the menu again for the stored lead time.
    void rebuildMenu();
    // The item of the stored lead time; the last item (no reminders) without one.
    int indexOfCurrentSetting() const;

private:
    MainDataProvider* _database;
    ZFoundation::ObjPtr<Kit::Menu> _menu;
};
