#include "Controls/ColorPicker/ColorPickerViewController.h"

#include "Controls/Analytics/Analytics.h"

ZF_DEFINE_CLASS(ColorPickerViewController, Kit::ViewController)

void ColorPickerViewController::loadView()
{
    auto picker = ZFoundation::adopt(new ColorPicker);
    picker->setFrameSize(picker->intrinsicContentSize());
    setView(picker.get());
}

void ColorPickerViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    if (_colorButton) {
        _colorButton->pickerVisible = true;
        _colorButton->setNeedsDisplay();
    }
    Analytics::logScreenView("Color Picker");
}

void ColorPickerViewController::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    if (_colorButton) {
        _colorButton->pickerVisible = false;
        _colorButton->setNeedsDisplay();
    }
    Analytics::endScreenView();
}
