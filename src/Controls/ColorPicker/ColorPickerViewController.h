#pragma once
// Shows a ColorPicker as its view. While the view is on screen the colour
// button it was opened from, if any, shows its open look.

#include "Controls/ColorPicker/ColorButton.h"
#include "Controls/ColorPicker/ColorPicker.h"
#include "Platform/Kit/ViewController.h"

class ColorPickerViewController : public Kit::ViewController {
    ZF_CLASS(ColorPickerViewController)
public:
    ColorPickerViewController() = default;

    ColorButton* colorButton() const { return _colorButton.get(); }
    void setColorButton(ColorButton* button) { _colorButton = button; }
    ColorPicker* picker() { return static_cast<ColorPicker*>(view()); }

    void loadView() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    ZFoundation::ObjPtr<ColorButton> _colorButton;
};
