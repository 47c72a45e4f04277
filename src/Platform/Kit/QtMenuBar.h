#pragma once
// The window's menu bar: one Qt menu per item of the main menu, validated
// as it opens. The items' key equivalents are Qt shortcuts of the window;
// their actions stay enabled while the menus are closed, so a shortcut
// always reaches Menu::performItem, which validates before it sends. A
// change to the main menu or its submenus rebuilds the bar on the event
// loop's next turn. Used inside the desktop layer.

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Menu.h"

#include <QMenuBar>

namespace Kit {

class QtMenuBar : public QMenuBar {
public:
    explicit QtMenuBar(QWidget* parent);

    Menu* menu() const { return _menu.get(); }
    void setMenu(Menu* menu);
    // Builds the Qt menus afresh from the main menu now.
    void rebuild();

private:
    bool contains(const Menu* menu) const;
    void scheduleRebuild();

    ZFoundation::ObjPtr<Menu> _menu;
    Platform::NotificationObservation _added;
    Platform::NotificationObservation _removed;
    bool _rebuildScheduled = false;
};

} // namespace Kit
