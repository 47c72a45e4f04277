#pragma once
// A table cell view that scenes name by class; it adds nothing of its own.

#include "Platform/Kit/View.h"

class TopInsetCell : public Kit::View {
    ZF_CLASS(TopInsetCell)
public:
    explicit TopInsetCell(const Kit::Rect& frame = {}) : Kit::View(frame) {}
};
