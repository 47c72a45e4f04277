#pragma once
// The common base of the program's own views: two hooks tell a subclass
// when it is about to be placed into a superview or taken out of one.

#include "Platform/Kit/View.h"

class GenericView : public Kit::View {
    ZF_CLASS(GenericView)
public:
    explicit GenericView(const Kit::Rect& frame = {}) : View(frame) {}

    // About to be added to a superview, or moved to another one.
    virtual void willMoveToSuperview() {}
    // About to be removed from its superview.
    virtual void willRemoveFromSuperview() {}

    void viewWillMoveToSuperview(Kit::View* newSuperview) override;
};
