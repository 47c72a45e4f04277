#pragma once
// The round completion box in front of every task. It toggles on a single
// click inside its circle, on Space and on the accessibility press, sends its
// action when the user toggles it, and shows a hover look.

#include "Controls/CheckBox/CheckBoxInterface.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <string_view>

struct CheckBoxConstants {
    static constexpr double focusRingCornerRadius = 4;
};

class CheckBox : public Kit::View, public CheckBoxInterface {
    ZF_CLASS(CheckBox)
public:
    explicit CheckBox(const Kit::Rect& frame = {});

    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }
    // In a task editor a complete box uses the "checked-selected" pictures.
    bool isInEditMode() const { return _isInEditMode; }
    void setIsInEditMode(bool isInEditMode);
    bool isComplete() const override { return _isComplete; }
    void setIsComplete(bool isComplete) override;
    bool isHighlighted() const { return _isHighlighted; }
    bool isOver() const { return _isOver; }

    // Shows the pressed picture for 0.1 seconds, then toggles, sends the
    // action and announces the new value. The press ends on a timer, never in
    // a nested event loop; a toggle begun meanwhile ends this one first.
    void performToggle();
    // A toggle is showing its press.
    bool isTogglePending() const { return _pendingToggle; }
    void performClick(ZFoundation::Object* sender) { performToggle(); }
    // The name of the picture the box shows now.
    std::string_view imageName() const;

    bool isFlipped() const override { return true; }
    Kit::Size intrinsicContentSize() const override { return {16, 16}; }
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;
    void trackingAreaDisablerDidChange() { updateTrackingAreas(); }
    void mouseEntered(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    Kit::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask(Kit::GraphicsContext& context) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::CheckBox; }
    std::u16string accessibilityLabel() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;
    bool isAccessibilityEnabled() const override { return true; }
    bool accessibilityPerformPress() override;

private:
    void setIsHighlighted(bool isHighlighted);
    void setIsOver(bool isOver);
    bool isInsideCircle(const Kit::Event& event) const;
    void sendAction();
    void finishPendingToggle();

    Kit::WeakRef<Kit::Responder> _target;
    Kit::Selector _action;
    bool _isInEditMode = false;
    bool _isComplete = false;
    bool _isHighlighted = false;
    bool _isOver = false;
    bool _pendingToggle = false;
    bool _toggleValue = false;
    // Bumped by every toggle that begins or ends, so a stale timer does nothing.
    uint64_t _toggleGeneration = 0;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    Platform::NotificationObservation _disablerObservation;
};
