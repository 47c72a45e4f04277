#pragma once
// One entry of a menu: a title, an action sent along the responder chain
// (to the item's target when it has one), a key equivalent and an
// accessibility identifier. Separators carry nothing else.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

#include <string>

namespace Kit {

class Menu;
class Responder;

class MenuItem : public ZFoundation::Object {
    ZF_CLASS(MenuItem)
public:
    MenuItem() = default;
    MenuItem(const std::u16string& title, Selector action, const std::u16string& keyEquivalent = {});
    // A new separator item (one reference for the caller).
    static MenuItem* separatorItem();

    bool isSeparatorItem() const { return _isSeparator; }
    const std::u16string& title() const { return _title; }
    void setTitle(const std::u16string& title) { _title = title; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }
    const std::u16string& keyEquivalent() const { return _keyEquivalent; }
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(const std::string& identifier) { _identifier = identifier; }
    Responder* target() const;
    void setTarget(Responder* target);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    Menu* menu() const { return _menu; }
    void setMenu(Menu* menu) { _menu = menu; }

private:
    std::u16string _title;
    Selector _action;
    std::u16string _keyEquivalent;
    std::string _identifier;
    WeakRef<Responder> _target;
    Menu* _menu = nullptr;
    bool _enabled = true;
    bool _isSeparator = false;
};

} // namespace Kit
