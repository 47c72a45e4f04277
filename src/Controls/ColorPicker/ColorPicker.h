#pragma once
// The row of seven tag colours: a click or a drag chooses a swatch, the
// arrow keys move the focus ring along the row (wrapping), Space or Return
// chooses the focused swatch. The action goes to the target when a choice
// is made, and only then: a release in a gap or on the colour already
// chosen sends nothing. Assistive technology sees a radio group of seven
// radio buttons, "Color 0" to "Color 6", each with a "press" action.

#include "Controls/ColorPicker/PopoverBackgroundView.h"
#include "Platform/Kit/AccessibilityElement.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class ColorPicker : public Kit::View {
    ZF_CLASS(ColorPicker)
public:
    enum class Mode { standalone, popover };
    static constexpr int colorCount = 7;
    static constexpr double swatchSide = 20;
    static constexpr double margin = 8;

    explicit ColorPicker(const Kit::Rect& frame = {});

    int selectedIndex() const { return _selectedIndex; }
    // Redisplays the old and the new swatch only, moves the focus there and
    // announces the new value; setting the same value does nothing at all.
    void setSelectedIndex(int index);
    int focusedIndex() const { return _focusedIndex; }
    Mode mode() const { return _mode; }
    void setMode(Mode mode);

    Kit::Responder* target() const { return _target.get(); }
    void setTarget(Kit::Responder* target) { _target = target; }
    Kit::Selector action() const { return _action; }
    void setAction(Kit::Selector action) { _action = action; }

    // Swatch i's square, in the picker's (flipped) coordinates.
    static Kit::Rect swatchRect(int index);
    // The first swatch whose square holds the point, or -1 for a gap or the margin.
    static int swatchIndexAt(Kit::Point point);

    void moveLeft();
    void moveRight();
    // Chooses the focused swatch and sends the action when that changed the choice.
    void performClick();

    bool isFlipped() const override { return true; }
    Kit::Size intrinsicContentSize() const override;
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    Kit::Rect focusRingMaskBounds() const override { return swatchRect(_focusedIndex); }
    void drawFocusRingMask(Kit::GraphicsContext& context) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void viewDidMoveToWindow() override;
    PopoverBackgroundView* backgroundView();

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::RadioGroup; }
    std::u16string accessibilityLabel() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const override;
    std::vector<Kit::AccessibilityElement*> accessibilityChildElements() override;
    // The first swatch element whose frame holds the point (picker coordinates), or null.
    Kit::AccessibilityElement* accessibilityHitTest(Kit::Point point);

private:
    void selectSwatchUnder(const Kit::Event& event);
    void setFocusedIndex(int index);
    void refreshAccessibilityChildren();

    int _selectedIndex = 0;
    ZFoundation::ObjPtr<PopoverBackgroundView> _backgroundView;
    Mode _mode = Mode::standalone;
    int _focusedIndex = 0;
    std::vector<std::unique_ptr<Kit::AccessibilityElement>> _children;
    Kit::WeakRef<Kit::Responder> _target;
    Kit::Selector _action;
    // The choice when the current press began.
    int _indexAtPress = -1;
};
