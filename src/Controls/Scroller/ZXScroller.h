#pragma once
// The scroller that interface files give scroll views. It never draws the
// slot. With legacy scrollers preferred it draws its own slim, round,
// translucent white knob, which brightens while the mouse is over the
// scroller and fades back when it leaves; with overlay scrollers it draws
// the standard knob (the hover colour still changes).

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Scroller.h"
#include "Platform/Kit/TrackingArea.h"

#include <memory>
#include <string_view>

class QVariantAnimation;

class ZXScroller : public Kit::Scroller {
    ZF_CLASS(ZXScroller)
public:
    explicit ZXScroller(const Kit::Rect& frame = {});

    static Kit::Color restingKnobColor() { return {1, 1, 1, 0.25}; }
    static Kit::Color hoveredKnobColor() { return {1, 1, 1, 0.6}; }
    // Whether the property animates when set through the animator.
    static bool animatesKey(std::string_view key) { return key == "_knobColor"; }
    static constexpr double knobColorAnimationDuration = 0.25;

    const Kit::Color& _knobColor() const { return _knobColorValue; }
    // Stores the colour and redraws, without a change test.
    void set_knobColor(const Kit::Color& color);
    // Moves the knob colour to `color` over the animation duration.
    void animateKnobColor(const Kit::Color& color);
    // The knob as drawn with legacy scrollers, in the scroller's coordinates.
    Kit::Rect customKnobRect() const;

    bool isCompatibleWithOverlayScrollers() const override { return true; }
    bool isOpaque() const override { return false; }
    void updateTrackingAreas() override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void drawKnobSlotInRect(Kit::GraphicsContext& context, const Kit::Rect& slotRect, bool highlight) override {}
    void drawKnob(Kit::GraphicsContext& context) override;

protected:
    ~ZXScroller() override;

private:
    Kit::Color _knobColorValue = restingKnobColor();
    Kit::Color _knobColorTarget = restingKnobColor();
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    std::unique_ptr<QVariantAnimation> _animation;
};
