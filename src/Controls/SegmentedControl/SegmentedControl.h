#pragma once
// A segmented control with a flat look: a rounded outline, thin separators
// and a filled selected segment, in active colours only while it is enabled
// in the key window, with a stronger outline when the user asks for
// increased contrast.

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/SegmentedView.h"

class SegmentedControl : public Kit::SegmentedView {
    ZF_CLASS(SegmentedControl)
public:
    explicit SegmentedControl(const Kit::Rect& frame = {});

    void accessibilityDisplayOptionsChanged() { setNeedsDisplay(); }
    // Whether it draws in the active colours now.
    bool isActive() const;

    // The platform's width, 28 points high.
    Kit::Size intrinsicContentSize() const override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

private:
    Platform::NotificationObservation _displayOptionsObservation;
};
