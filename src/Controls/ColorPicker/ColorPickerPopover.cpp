/*
 * Shows the colour picker in a floating layer under a colour button and takes it down on Escape or
 * a click outside. The static show builds the layer, anchors it and gives the picker the keyboard
 * focus. While shown, the layer holds a strong reference to itself, so the caller may drop the
 * returned pointer; close ends that.
 */
#include "Controls/ColorPicker/ColorPickerPopover.h"

#include "Platform/Kit/Event.h"
#include "Platform/Kit/Window.h"

#include <cmath>

using namespace Kit;

ZF_DEFINE_CLASS(ColorPickerPopover, Kit::FloatingLayer)

ZFoundation::ObjPtr<ColorPickerPopover> ColorPickerPopover::show(ColorPickerViewController* controller,
                                                                 ColorButton* button)
{
    // The anchor needs a window; without one nothing is built and the controller stays untouched.
    if (!controller || !button || !button->window())
        return {};
    auto popover = ZFoundation::adopt(new ColorPickerPopover);
    popover->_controller = controller;
    controller->setColorButton(button);
    ColorPicker* picker = controller->picker();
    picker->setMode(ColorPicker::Mode::popover);
    Size size = picker->intrinsicContentSize();
    picker->setFrame({0, 0, size.width, size.height});
    // The popover's frame view, which the picker paints its background into.
    auto frameView = ZFoundation::adopt(new View({0, 0, size.width, size.height}));
    frameView->addSubview(picker);
    popover->setContentView(frameView.get());
    popover->setFrame({0, 0, size.width, size.height});
    // Weak, so the placement closure does not keep the button alive; once it is gone the origin is
    // (0, 0).
    WeakRef<ColorButton> anchorButton(button);
    popover->setAnchor(button, [anchorButton](const Rect&, Size layerSize) {
        ColorButton* b = anchorButton.get();
        if (!b)
            return Point{};
        // Centred under the swatch, whatever the button's own size.
        Rect swatch = b->convertRectToView(b->swatchRect(), nullptr);
        // A 204-point layer under a swatch centred at x = 200 starts at 98.
        return Point{std::round(swatch.midX() - layerSize.width / 2), swatch.minY() - gap - layerSize.height};
    });
    // A strong reference in the layer's own handler would be a cycle.
    WeakRef<ColorPickerPopover> weak(popover.get());
    popover->setClickOutsideHandler([weak](const Event&) {
        if (ColorPickerPopover* p = weak.get())
            p->close();
    });
    popover->_keepWhileShown = popover;
    popover->orderFront(button->window());
    popover->updatePlacement();
    popover->makeKeyLayer();
    popover->makeFirstResponder(picker);
    return popover;
}

void ColorPickerPopover::close()
{
    // Moved to a local, so the layer outlives orderOut and is released only on return.
    ZFoundation::ObjPtr<ColorPickerPopover> keep = std::move(_keepWhileShown);
    orderOut();
}

void ColorPickerPopover::keyDown(const Event& event)
{
    if (event.keyCode() == KeyCode::Escape)
        close();
    else
        FloatingLayer::keyDown(event);
}
