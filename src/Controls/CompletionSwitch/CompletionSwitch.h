#pragma once
// The labelled two-position switch of the title bar that chooses whether
// completed tasks are shown: knob right shows all tasks (mode 0), knob left
// only incomplete ones (mode -1). A click anywhere on it flips it; the knob
// can be dragged and then snaps to the nearer end. Each user change sends
// the action and records an analytics event.

#include "Controls/StyledText/StyledText.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/TimingFunction.h"
#include "Platform/Kit/View.h"

#include <optional>
#include <string>

struct CompletionSwitchConstants {
    static constexpr double knobDiameter = 22;
    static constexpr double knobInset = 2;
    static constexpr double lineWidth = 1;
    static constexpr double labelSpacing = 8;
    static constexpr double labelFontSize = 13;
    static constexpr double animationDuration = 0.25;
    static Kit::Font labelFont();
    static Kit::TimingFunction timingFunction() { return Kit::TimingFunction::easeInEaseOut(); }
};

// Completion control modes.
enum class CompletionMode : int { All = 0, Completed = 1, Incomplete = -1 };

class CompletionSwitch : public Kit::View {
    ZF_CLASS(CompletionSwitch)
public:
    static constexpr double pressDuration = 0.1;

    explicit CompletionSwitch(const Kit::Rect& frame = {});

    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target)
    {
        _target = target;
        _hasTarget = target != nullptr;
    }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }

    // The mode heading to while a flip animates, else 0 with the knob right of the middle, -1 otherwise.
    int mode() const;
    bool isChecked() const { return _knobPosition > 0.5; }
    // 0 at the left end, 1 at the right end. Sets and redraws, animatable as "_knobPosition".
    double knobPosition() const { return _knobPosition; }
    void set_knobPosition(double position);
    bool isTracking() const { return _tracking; }
    bool canDrag() const { return _canDrag; }
    const StyledText& labelString() const { return _labelString; }

    // Shows the pressed look for 0.1 seconds on a timer, then flips. The
    // switch stays alive until then.
    void performClick(ZFoundation::Object* sender);

    // Geometry in view coordinates.
    Kit::Rect switchRect() const;
    Kit::Rect knobRect(double position) const;
    Kit::Rect trackRect() const;

    bool isFlipped() const override { return true; }
    // A press on the switch never moves its window.
    bool mouseDownCanMoveWindow() const { return false; }
    Kit::Size intrinsicContentSize() const override;
    double firstBaselineOffsetFromTop() const;
    double lastBaselineOffsetFromBottom() const;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void viewWillMoveToWindow(Kit::Window* window) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::CheckBox; }
    std::u16string accessibilityLabel() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;
    bool isAccessibilityEnabled() const override { return true; }
    bool accessibilityPerformPress() override;
    // The switch without its label.
    Kit::Rect accessibilityFrameInView() const override { return switchRect(); }

    // The analytics label of a mode.
    static std::string analyticsLabel(int mode);

protected:
    ~CompletionSwitch() override;

private:
    void setTracking(bool tracking);
    void flip();
    void snapKnob();
    void animateKnob(double target, bool clearsOverride);
    void sendAction();
    Kit::Point locationInView(const Kit::Event& event) const;

    StyledText _labelString;
    double _knobPosition = 0;
    bool _tracking = false;
    Kit::Point _initialClickLocation;
    double _initialKnobPosition = 0;
    bool _shouldFlipOnMouseUp = false;
    bool _canDrag = false;
    Kit::WeakRef<Kit::Responder> _target;
    bool _hasTarget = false;
    Kit::Selector _action;
    std::optional<int> _modeOverride;
    uint64_t _flipCount = 0;
    Platform::RunLoop::TimerID _pressTimer = 0;
    Platform::NotificationObservation _becomeKeyObservation;
    Platform::NotificationObservation _resignKeyObservation;
};
