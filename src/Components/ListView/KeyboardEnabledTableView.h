#pragma once
// A table that turns the delete keys, the Space bar and Escape into calls on
// its delegate, when the delegate adopts KeyboardEnabledTableViewDelegate;
// every other key goes to the table as usual.

#include "Platform/Kit/TableView.h"

class KeyboardEnabledTableViewDelegate {
public:
    virtual void tableViewDidRequestDelete(Kit::TableView& tableView) = 0;
    virtual void tableViewDidPressSpace(Kit::TableView& tableView) = 0;
    virtual void tableViewDidCancel(Kit::TableView& tableView) = 0;

protected:
    ~KeyboardEnabledTableViewDelegate() = default;
};

class KeyboardEnabledTableView : public Kit::TableView {
    ZF_CLASS(KeyboardEnabledTableView)
public:
    explicit KeyboardEnabledTableView(const Kit::Rect& frame = {});

    void deleteForward(ZFoundation::Object* sender);
    void deleteBackward(ZFoundation::Object* sender);
    void cancelOperation(ZFoundation::Object* sender);

    // Backspace and Delete (both delete keys of a desktop keyboard) delete;
    // Space ends with the delegate; Escape cancels.
    void keyDown(const Kit::Event& event) override;

private:
    KeyboardEnabledTableViewDelegate* keyboardDelegate() const;
};
