#pragma once
// A check box with a title beside it: the switch-style button of settings
// and dialogs. A click that ends inside it, Space and the accessibility
// press flip its state and send its action, with the button as sender;
// setting the state in code sends nothing.

#include "Platform/Kit/Selector.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <string>

class SwitchButton : public Kit::View {
    ZF_CLASS(SwitchButton)
public:
    static constexpr double boxSize = 14;
    static constexpr double titleGap = 6;

    explicit SwitchButton(const Kit::Rect& frame = {});

    bool isOn() const { return _isOn; }
    void setOn(bool on);
    const std::u16string& title() const { return _title; }
    void setTitle(const std::u16string& title);
    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }
    // Flips the state and sends the action, as a click does.
    void performClick();

    // The box's frame in the view's coordinates.
    Kit::Rect boxFrame() const;
    Kit::Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    Kit::FocusRingType focusRingType() const override { return Kit::FocusRingType::Exterior; }
    Kit::Rect focusRingMaskBounds() const override { return boxFrame(); }
    void drawFocusRingMask(Kit::GraphicsContext& context) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::CheckBox; }
    std::u16string accessibilityLabel() const override { return _title; }
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;
    bool accessibilityPerformPress() override;

private:
    bool isInside(const Kit::Event& event) const;
    void setHighlighted(bool highlighted);

    bool _isOn = false;
    bool _isHighlighted = false;
    std::u16string _title;
    Kit::WeakRef<Kit::Responder> _target;
    Kit::Selector _action;
};
