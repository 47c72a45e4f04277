#include "Controls/TextFields/ZXTextFieldPreset.h"

#include "Platform/Kit/SystemColor.h"

using namespace Kit;

ZF_DEFINE_ROOT_CLASS(ZXTextFieldPreset)

ZXTextFieldPreset* ZXTextFieldPreset::normal()
{
    static ZXTextFieldPreset* preset =
        new ZXTextFieldPreset(SystemColor::disabledControlText(),
                              Color::named("selection-normal").value_or(Color(0.84, 0.91, 0.98, 1)),
                              SystemColor::controlBackground());
    return preset;
}

ZXTextFieldPreset* ZXTextFieldPreset::error()
{
    static ZXTextFieldPreset* preset =
        new ZXTextFieldPreset(SystemColor::red().withAlphaComponent(0.5), SystemColor::red(), SystemColor::red().withAlphaComponent(0.1));
    return preset;
}
