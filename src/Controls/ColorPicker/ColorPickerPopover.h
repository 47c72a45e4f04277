#pragma once
// A transient popover for a colour picker: a floating layer in the colour
// button's window, under the button's swatch, that closes when the user
// presses outside it or types Escape. It keeps itself alive while shown.

#include "Controls/ColorPicker/ColorButton.h"
#include "Controls/ColorPicker/ColorPickerViewController.h"
#include "Platform/Kit/FloatingLayer.h"

class ColorPickerPopover : public Kit::FloatingLayer {
    ZF_CLASS(ColorPickerPopover)
public:
    // The gap between the swatch and the popover.
    static constexpr double gap = 4;

    // Puts the controller's picker in popover mode and shows it under the
    // button; nothing without a button in a window.
    static ZFoundation::ObjPtr<ColorPickerPopover> show(ColorPickerViewController* controller, ColorButton* button);

    ColorPickerViewController* controller() const { return _controller.get(); }
    void close();
    void keyDown(const Kit::Event& event) override;

private:
    ColorPickerPopover() = default;

    ZFoundation::ObjPtr<ColorPickerViewController> _controller;
    ZFoundation::ObjPtr<ColorPickerPopover> _keepWhileShown;
};
