#pragma once
// A menu of items whose actions travel the responder chain. Before it opens
// a menu validates its items: an item is enabled when some responder takes
// its action and that responder's validateMenuItem answers true (which may
// also retitle the item). Shown through a Qt menu built afresh each time.
// Posts MenuDidBeginTracking and MenuDidEndTracking with the menu as object.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/MenuItem.h"

#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Kit {

class Event;
class View;

class Menu : public ZFoundation::Object {
    ZF_CLASS(Menu)
public:
    explicit Menu(const std::u16string& title = {});
    ~Menu() override;

    const std::u16string& title() const { return _title; }
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(const std::string& identifier) { _identifier = identifier; }

    void addItem(MenuItem* item);
    // At `index` (clamped); an item already in another menu is moved here.
    void insertItem(MenuItem* item, int index);
    void removeItem(MenuItem* item);
    void removeItemAtIndex(int index);
    int indexOfItem(const MenuItem* item) const;
    MenuItem* itemWithTag(long tag) const;
    MenuItem* itemWithIdentifier(const std::string& identifier) const;
    // A new item appended; borrowed.
    MenuItem* addItem(const std::u16string& title, Selector action, const std::u16string& keyEquivalent = {});
    void addSeparator();
    int numberOfItems() const { return int(_items.size()); }
    MenuItem* itemAtIndex(int index) const;
    const std::vector<ZFoundation::ObjPtr<MenuItem>>& items() const { return _items; }

    // Validates every item, finding targets from `first` up its responder
    // chain (null: the key window's first responder), then the application.
    void update(Responder* first = nullptr);
    // The responder that would take the item's action, as update finds it.
    static Responder* targetForItem(const MenuItem* item, Responder* first);
    // Sends the item's action as a click would.
    static bool performItem(MenuItem* item, Responder* first = nullptr);

    // A Qt menu of the validated items (submenus too); triggering one sends its action.
    QMenu* makeQMenu(QWidget* parent, Responder* first = nullptr);
    // Validates the menu and brings the Qt menu's entries (made by
    // makeQMenu or the menu bar) up to date: titles, enabled, check marks, hidden.
    void updateQMenu(QMenu* qmenu, Responder* first = nullptr);
    // Validates the menu for `view` and shows it at the event's location in
    // the view; returns when it closes.
    static void popUpContextMenu(Menu* menu, const Event& event, View* view);

private:
    std::u16string _title;
    std::string _identifier;
    std::vector<ZFoundation::ObjPtr<MenuItem>> _items;
};

inline constexpr const char* MenuDidBeginTrackingNotification = "MenuDidBeginTracking";
inline constexpr const char* MenuDidEndTrackingNotification = "MenuDidEndTracking";
// Posted with the menu as object when items join or leave it.
inline constexpr const char* MenuDidAddItemNotification = "MenuDidAddItem";
inline constexpr const char* MenuDidRemoveItemNotification = "MenuDidRemoveItem";

} // namespace Kit
