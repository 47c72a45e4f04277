#pragma once
// The fill behind a popover's content, in the picker background colour.

#include "Platform/Kit/View.h"

class PopoverBackgroundView : public Kit::View {
    ZF_CLASS(PopoverBackgroundView)
public:
    static constexpr double cornerRadius = 7;

    // Resizes with its superview in width and height.
    explicit PopoverBackgroundView(const Kit::Rect& frame = {});

    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
};
