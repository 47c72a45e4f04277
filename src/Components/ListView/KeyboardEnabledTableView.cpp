/*
 * Routes editing keys to the table's delegate by two paths that meet in the same methods: action
 * selectors registered in the constructor, and raw key events in keyDown. The delegate is looked
 * up again for each request, and without a suitable one the request is dropped.
 */
#include "Components/ListView/KeyboardEnabledTableView.h"

ZF_DEFINE_CLASS(KeyboardEnabledTableView, Kit::TableView)

KeyboardEnabledTableView::KeyboardEnabledTableView(const Kit::Rect& frame) : TableView(frame)
{
    setActionHandler(Kit::Selector("deleteBackward:"), [this](ZFoundation::Object* sender) { deleteBackward(sender); });
    setActionHandler(Kit::Selector("deleteForward:"), [this](ZFoundation::Object* sender) { deleteForward(sender); });
    setActionHandler(Kit::Selector("cancelOperation:"),
                     [this](ZFoundation::Object* sender) { cancelOperation(sender); });
}

// Asked at each call: the delegate may change or stop adopting the protocol.
KeyboardEnabledTableViewDelegate* KeyboardEnabledTableView::keyboardDelegate() const
{
    // The cast gives null both for a missing delegate and for one that does not adopt the
    // protocol, so callers need a single check.
    return dynamic_cast<KeyboardEnabledTableViewDelegate*>(delegate());
}

void KeyboardEnabledTableView::deleteForward(ZFoundation::Object*)
{
    if (KeyboardEnabledTableViewDelegate* d = keyboardDelegate())
        d->tableViewDidRequestDelete(*this);
}

void KeyboardEnabledTableView::deleteBackward(ZFoundation::Object*)
{
    if (KeyboardEnabledTableViewDelegate* d = keyboardDelegate())
        d->tableViewDidRequestDelete(*this);
}

void KeyboardEnabledTableView::cancelOperation(ZFoundation::Object*)
{
    if (KeyboardEnabledTableViewDelegate* d = keyboardDelegate())
        d->tableViewDidCancel(*this);
}

void KeyboardEnabledTableView::keyDown(const Kit::Event& event)
{
    const std::u16string& characters = event.characters();
    // Matches by key code or by character, U+007F or U+0008. A forward delete that carries one of
    // these characters also ends here, with the same delegate call.
    if (event.keyCode() == Kit::KeyCode::Delete || characters == u"\x7f" || characters == u"\b") {
        deleteBackward(this);
        return;
    }
    if (event.keyCode() == Kit::KeyCode::ForwardDelete) {
        deleteForward(this);
        return;
    }
    if (characters == u" ") {
        // Ends here whether or not the delegate listens.
        if (KeyboardEnabledTableViewDelegate* d = keyboardDelegate())
            d->tableViewDidPressSpace(*this);
        return;
    }
    if (event.keyCode() == Kit::KeyCode::Escape) {
        cancelOperation(this);
        return;
    }
    // Only keys not taken above get here.
    TableView::keyDown(event);
}
