/*
 * Fixes the look of the region overlay: the fill and the outline are the accent colour at a
 * quarter and at half opacity, and a separate colour marks a drag.
 */
#pragma once
// Colours and sizes of the location map editor, in screen points at every zoom.

#include "Components/MainWindow/PickerControlConstants.h"
#include "Platform/Kit/SystemColor.h"

class LocationControlConstants : public PickerControlConstants {
public:
    static Kit::Color accentColor() { return Kit::SystemColor::selectedContentBackground(); }
    static Kit::Color draggingColor() { return Kit::SystemColor::red(); }
    static Kit::Color regionFillColor() { return accentColor().withAlphaComponent(0.25); }
    static Kit::Color regionStrokeColor() { return accentColor().withAlphaComponent(0.5); }
    // Also the length of each dash and gap in the line to the radius handle.
    static constexpr double regionLineWidth = 4.0;
    static constexpr double handleLineWidth = 4.0;
    static constexpr double handleSize = 24.0;
    static constexpr double pickerMinimumHeight = 30.0;
};
