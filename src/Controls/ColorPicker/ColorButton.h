#pragma once
// The round swatch of one tag colour. In regular mode it is a ring around a
// disc that reacts to hover and press and sends its action on a click; in
// sidebar mode it is the bare disc, on a white halo while its row is
// selected. The owner redisplays it after changing its colour or selection.

#include "Platform/Kit/Selector.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <cstdint>

enum class ColorButtonMode { regular, sidebar };

class ColorButton : public Kit::View {
    ZF_CLASS(ColorButton)
public:
    static constexpr double swatchSide = 20;
    // How long a programmatic press shows the pressed look.
    static constexpr int pressMilliseconds = 100;

    explicit ColorButton(const Kit::Rect& frame = {});

    ColorButtonMode mode = ColorButtonMode::regular;
    uint64_t colorIndex = 0;
    // Sidebar mode only.
    bool isSelected = false;
    // Set while the colour picker of this button is on screen.
    bool pickerVisible = false;

    // The target is not kept alive: its owner usually owns the button too.
    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }
    bool isHighlighted() const { return _isHighlighted; }
    bool isMouseInside() const { return _mouseInside; }

    // A 20-point square centred in the bounds (whole points, halves away
    // from zero), or the bounds when they are no wider than that.
    Kit::Rect swatchRect() const;
    // The oval the pointer must be over, in the button's coordinates.
    bool isOnHitArea(Kit::Point point) const;

    // The colours of the disc and of the ring in the present state.
    struct Look {
        Kit::Color fill;
        Kit::Color stroke;
    };
    Look currentLook() const;

    // The programmatic click: shows the pressed look for a tenth of a second
    // on a timer (never a nested event loop), then sends the action. A press
    // begun meanwhile ends the one before it first.
    void performPress();
    bool isPressPending() const { return _pressGeneration % 2 == 1; }

    Kit::Size intrinsicContentSize() const override { return {swatchSide, swatchSide}; }
    bool mouseDownCanMoveWindow() const override { return false; }
    void updateTrackingAreas() override;
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Button; }
    std::u16string accessibilityLabel() const override { return u"Color"; }
    bool isAccessibilityEnabled() const override { return true; }
    bool accessibilityPerformPress() override;

private:
    bool isOnHitArea(const Kit::Event& event) const;
    void setHighlighted(bool highlighted);
    void setMouseInside(bool inside);
    void sendAction();
    void finishPendingPress();

    Kit::Selector _action;
    Kit::WeakRef<Kit::Responder> _target;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    bool _isHighlighted = false;
    bool _mouseInside = false;
    // Odd while a press shows; each start and end bumps it, so a stale timer does nothing.
    uint64_t _pressGeneration = 0;
};
