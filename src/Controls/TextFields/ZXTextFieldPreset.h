#pragma once
// The colours of a text field's box: border at rest, border while edited,
// and fill. Two shared presets, made once and never changed; colours of the
// desktop's palette are read when drawn, so a change of theme reaches them.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Color.h"

#include <functional>

class ZXTextFieldPreset : public ZFoundation::Object {
    ZF_CLASS(ZXTextFieldPreset)
public:
    using ColorSource = std::function<Kit::Color()>;

    ZXTextFieldPreset(ColorSource strokeNormal, ColorSource strokeFocus, ColorSource fill)
        : _strokeNormal(std::move(strokeNormal)), _strokeFocus(std::move(strokeFocus)), _fill(std::move(fill))
    {
    }

    // Grey border, the selection colour while edited, the control background.
    static ZXTextFieldPreset* normal();
    // Red for input the owner found invalid.
    static ZXTextFieldPreset* error();

    Kit::Color strokeNormal() const { return _strokeNormal(); }
    Kit::Color strokeFocus() const { return _strokeFocus(); }
    Kit::Color fill() const { return _fill(); }

private:
    const ColorSource _strokeNormal;
    const ColorSource _strokeFocus;
    const ColorSource _fill;
};
