#pragma once
// One entry of a menu: a title, an action sent along the responder chain
// (to the item's target when it has one), a key equivalent with its
// modifiers (Command unless set), an accessibility identifier, a state
// (check mark), a tag, a represented object and an optional submenu.
// Separators carry nothing else.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

#include <string>

namespace Kit {

class Menu;
class Responder;

// The platform's state numbers.
enum class ControlState { Mixed = -1, Off = 0, On = 1 };

class MenuItem : public ZFoundation::Object {
    ZF_CLASS(MenuItem)
public:
    MenuItem() = default;
    MenuItem(const std::u16string& title, Selector action, const std::u16string& keyEquivalent = {});
    ~MenuItem() override;
    // A new separator item (one reference for the caller).
    static MenuItem* separatorItem();

    bool isSeparatorItem() const { return _isSeparator; }
    const std::u16string& title() const { return _title; }
    void setTitle(const std::u16string& title) { _title = title; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }
    const std::u16string& keyEquivalent() const { return _keyEquivalent; }
    void setKeyEquivalent(const std::u16string& key) { _keyEquivalent = key; }
    // ModifierFlag bits; an upper-case letter as the key also means Shift.
    uint64_t keyEquivalentModifierMask() const { return _keyModifiers; }
    void setKeyEquivalentModifierMask(uint64_t mask) { _keyModifiers = mask; }
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(const std::string& identifier) { _identifier = identifier; }
    Responder* target() const;
    void setTarget(Responder* target);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    ControlState state() const { return _state; }
    void setState(ControlState state) { _state = state; }
    long tag() const { return _tag; }
    void setTag(long tag) { _tag = tag; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }
    ZFoundation::Object* representedObject() const { return _representedObject.get(); }
    void setRepresentedObject(ZFoundation::Object* object) { _representedObject = object; }

    // The item opens this menu instead of sending an action.
    Menu* submenu() const;
    void setSubmenu(Menu* submenu);
    bool hasSubmenu() const { return bool(_submenu); }

    Menu* menu() const { return _menu; }
    void setMenu(Menu* menu) { _menu = menu; }

private:
    std::u16string _title;
    Selector _action;
    std::u16string _keyEquivalent;
    std::string _identifier;
    uint64_t _keyModifiers = ModifierFlag::Command;
    ControlState _state = ControlState::Off;
    long _tag = 0;
    bool _hidden = false;
    ZFoundation::ObjPtr<ZFoundation::Object> _representedObject;
    ZFoundation::ObjPtr<Menu> _submenu;
    WeakRef<Responder> _target;
    Menu* _menu = nullptr;
    bool _enabled = true;
    bool _isSeparator = false;
};

} // namespace Kit
