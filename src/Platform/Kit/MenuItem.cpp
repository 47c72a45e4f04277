/*
 * Builds items and separators, and defines the target and submenu accessors here, where Menu and
 * Responder are complete types rather than the header's forward declarations.
 */
#include "Platform/Kit/MenuItem.h"

#include "Platform/Kit/Menu.h"
#include "Platform/Kit/Responder.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(MenuItem)

MenuItem::MenuItem(const std::u16string& title, Selector action, const std::u16string& keyEquivalent)
    : _title(title), _action(action), _keyEquivalent(keyEquivalent)
{
}

MenuItem::~MenuItem() = default;

MenuItem* MenuItem::separatorItem()
{
    auto* item = new MenuItem();
    item->_isSeparator = true;
    // Menu::update skips separators, so this stays false unless someone sets it.
    item->_enabled = false;
    return item;
}

Responder* MenuItem::target() const { return _target.get(); }

void MenuItem::setTarget(Responder* target) { _target = target; }

Menu* MenuItem::submenu() const { return _submenu.get(); }

void MenuItem::setSubmenu(Menu* submenu) { _submenu = submenu; }

} // namespace Kit
