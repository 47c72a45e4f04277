#pragma once
// Fixed values of the tag colour button and the tag colour picker.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/ColorsManagerWrapper.h"

#include <cstdint>

class ColorPickerConstants {
public:
    ColorPickerConstants() = delete;

    // The ring of the colour button and the edge stroke of the swatches.
    static constexpr double lineWidth = 2;
    static constexpr uint64_t numberOfColors = Kit::ColorsManagerWrapper::numberOfColors();
    // "picker-background"
    static const Kit::Color& backgroundColor();
};
