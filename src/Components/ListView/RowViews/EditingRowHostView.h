#pragma once
// The cell the table holds in the edited row: an empty flipped view into
// which the list puts its one editor once the row is in the window. The
// table makes and drops these on every reload; the editor itself stays in
// the window meanwhile, so the field being edited keeps the keyboard.

#include "Platform/Kit/View.h"

class EditingRowHostView : public Kit::View {
    ZF_CLASS(EditingRowHostView)
public:
    explicit EditingRowHostView(const Kit::Rect& frame = {}) : Kit::View(frame) {}
    bool isFlipped() const override { return true; }
};
