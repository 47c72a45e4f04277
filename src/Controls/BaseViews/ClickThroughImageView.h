#pragma once
// An image view through which a press drags the window.

#include "Platform/Kit/ImageView.h"

class ClickThroughImageView : public Kit::ImageView {
public:
    using ImageView::ImageView;
    bool mouseDownCanMoveWindow() const override { return true; }
};
