#pragma once
// The colours of a text field's box: border at rest, border while edited,
// and fill. Two shared presets, made once and never changed.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Color.h"

class ZXTextFieldPreset : public ZFoundation::Object {
    ZF_CLASS(ZXTextFieldPreset)
public:
    ZXTextFieldPreset(const Kit::Color& strokeNormal, const Kit::Color& strokeFocus, const Kit::Color& fill)
        : strokeNormal(strokeNormal), strokeFocus(strokeFocus), fill(fill)
    {
    }

    // Grey border, the selection colour while edited, the control background.
    static ZXTextFieldPreset* normal();
    // Red for input the owner found invalid.
    static ZXTextFieldPreset* error();

    const Kit::Color strokeNormal;
    const Kit::Color strokeFocus;
    const Kit::Color fill;
};
