#pragma once
// A pop-up button: shows the title of its menu's selected item and, when
// clicked, the menu with that item checked. Choosing an item selects it,
// sends the item's own action (if any) up the responder chain, then the
// button's action to its target. Selecting from the program sends nothing.

#include "Platform/Kit/Menu.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

namespace Kit {

class PopUpButton : public View {
    ZF_CLASS(PopUpButton)
public:
    explicit PopUpButton(const Rect& frame = {});

    Menu* menu() const { return _menu.get(); }
    // The selection moves to the first item (none for an empty menu).
    void setMenu(Menu* menu);
    // -1 when nothing is selected.
    int indexOfSelectedItem() const { return _selected; }
    MenuItem* selectedItem() const;
    // An index outside the menu (or a separator) selects nothing.
    void selectItemAtIndex(int index);

    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }
    // What a user's choice of the item at `index` does.
    void chooseItemAtIndex(int index);

    Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    void mouseDown(const Event& event) override;
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Button; }
    std::u16string accessibilityLabel() const override;

private:
    ZFoundation::ObjPtr<Menu> _menu;
    int _selected = -1;
    WeakRef<Responder> _target;
    Selector _action;
};

} // namespace Kit
