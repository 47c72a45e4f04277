/*
 * Builds each shared preset on first use and hands out the same object from then on.
 */
#include "Controls/TextFields/ZXTextFieldPreset.h"

#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_ROOT_CLASS(ZXTextFieldPreset)

ZXTextFieldPreset* ZXTextFieldPreset::normal()
{
    // The arguments are resting border, editing border and fill; a fixed blue stands in when no
    // colour is named "selection-normal".
    static ZXTextFieldPreset* preset = new ZXTextFieldPreset(
        SystemColor::disabledControlText, [] { return Color::named("selection-normal").value_or(Color(0.18, 0.45, 0.82, 1)); },
        SystemColor::controlBackground);
    return preset;
}

ZXTextFieldPreset* ZXTextFieldPreset::error()
{
    static ZXTextFieldPreset* preset =
        new ZXTextFieldPreset([] { return SystemColor::red().withAlphaComponent(0.5); }, SystemColor::red,
                              [] { return SystemColor::red().withAlphaComponent(0.1); });
    return preset;
}
