#pragma once
// The single-line entry fields of the account windows: a rounded box filled
// and bordered in the colours of a preset, the border changing while the
// field is being edited; the text sits 6 points inside the box. The secure
// field is the same with its text hidden.

#include "Controls/TextFields/ZXTextFieldPreset.h"
#include "Platform/Kit/TextField.h"

class ZXTextField : public Kit::TextField {
    ZF_CLASS(ZXTextField)
public:
    explicit ZXTextField(const Kit::Rect& frame = {});

    ZXTextFieldPreset* preset() const { return _preset.get(); }
    void setPreset(ZXTextFieldPreset* preset);

    // Qt's height with 14 points more; no width.
    Kit::Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

protected:
    ZXTextField(const Kit::Rect& frame, bool secure);

private:
    ZFoundation::ObjPtr<ZXTextFieldPreset> _preset;
};

class ZXSecureTextField : public ZXTextField {
    ZF_CLASS(ZXSecureTextField)
public:
    explicit ZXSecureTextField(const Kit::Rect& frame = {}) : ZXTextField(frame, true) {}
};
