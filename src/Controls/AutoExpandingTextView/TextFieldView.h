#pragma once
// The plain-text view inside the auto-expanding text views (and the search
// field): draws a placeholder while empty, collapses its selection when it
// loses first responder, and tells a TextFieldViewDelegate of both changes
// of first responder that took place.

#include "Platform/Kit/TextView.h"

class TextFieldView : public Kit::TextView {
    ZF_CLASS(TextFieldView)
public:
    explicit TextFieldView(const Kit::Rect& frame = {});

    // None of these redraws by itself; the owner asks for it.
    const Kit::Color& placeholderTextColor() const { return placeholderColor(); }
    void setPlaceholderTextColor(const Kit::Color& color) { setPlaceholderColor(color); }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::TextField; }
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;

protected:
    void didResignFirstResponder() override;
};
