#pragma once
// The kit's push button. It draws everything itself (a background picture or
// a filled and outlined shape, a title and an image), each looked up for its
// visual state in a per-state map with fallback, and sends target/action
// pairs for its events. Presses end on a timer, never in a nested loop; a
// disabled button ignores the mouse, Space and programmatic presses.

#include "Controls/Button/ZXButtonAction.h"
#include "Controls/Button/ZXButtonStateMap.h"
#include "Controls/Button/ZXButtonTitle.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <optional>
#include <string>

class ZXButton : public Kit::View {
    ZF_CLASS(ZXButton)
public:
    using ImagePtr = ZFoundation::ObjPtr<Kit::Image>;
    static constexpr ZXButtonInsets defaultContentInset{5, 15, 5, 15};

    explicit ZXButton(const Kit::Rect& frame = {});

    // ---- state
    ZXButtonState state() const { return _state; }
    bool isSelected() const { return _isSelected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return _isHighlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return _isEnabled; }
    // Disabling ends a press without sending anything.
    void setEnabled(bool enabled);
    bool isMouseInside() const { return _mouseInside; }
    // The pressed look has been drawn since the press began.
    bool didDrawHighlighted() const { return _didDrawHighlighted; }
    // Enabled, in a window, and that window's context is active.
    bool isActive() const;
    void updateState();

    // ---- appearance: plain per-state lookups, no fallback
    ImagePtr image(ZXButtonState state) const { return entryOrNull(_images, state); }
    ImagePtr backgroundImage(ZXButtonState state) const { return entryOrNull(_backgroundImages, state); }
    std::optional<Kit::Font> titleFont(ZXButtonState state) const { return entryOrNone(_titleFonts, state); }
    std::optional<Kit::Color> titleColor(ZXButtonState state) const { return entryOrNone(_titleColors, state); }
    std::optional<Kit::Color> backgroundFillColor(ZXButtonState s) const { return entryOrNone(_backgroundFillColors, s); }
    std::optional<Kit::Color> backgroundStrokeColor(ZXButtonState s) const { return entryOrNone(_backgroundStrokeColors, s); }

    // Each sets or (with none) removes one entry and runs the map's change effect.
    void setTitleFont(std::optional<Kit::Font> font, ZXButtonState state);
    void setTitleColor(std::optional<Kit::Color> color, ZXButtonState state);
    void setTitleShadow(std::optional<ZXButtonTitleShadow> shadow, ZXButtonState state);
    void setTitleUnderline(std::optional<int> style, ZXButtonState state);
    void setImage(ImagePtr image, ZXButtonState state);
    void setBackgroundImage(ImagePtr image, ZXButtonState state);
    void setBackgroundFillColor(std::optional<Kit::Color> color, ZXButtonState state);
    void setBackgroundStrokeColor(std::optional<Kit::Color> color, ZXButtonState state);
    void setTintColor(std::optional<Kit::Color> color, ZXButtonState state);

    const ZXButtonStateMap<Kit::Font>& titleFonts() const { return _titleFonts; }
    const ZXButtonStateMap<Kit::Color>& titleColors() const { return _titleColors; }
    const ZXButtonStateMap<ZXButtonTitleShadow>& titleShadows() const { return _titleShadows; }
    const ZXButtonStateMap<int>& titleUnderlines() const { return _titleUnderlines; }
    const ZXButtonStateMap<ImagePtr>& images() const { return _images; }
    const ZXButtonStateMap<ImagePtr>& backgroundImages() const { return _backgroundImages; }
    const ZXButtonStateMap<Kit::Color>& backgroundFillColors() const { return _backgroundFillColors; }
    const ZXButtonStateMap<Kit::Color>& backgroundStrokeColors() const { return _backgroundStrokeColors; }
    const ZXButtonStateMap<Kit::Color>& tintColors() const { return _tintColors; }

    // The lookup with fallback along the states' chain.
    template <class T>
    static const T* appearanceValue(ZXButtonState state, const ZXButtonStateMap<T>& map) { return map.resolve(state); }

    // ---- title
    const std::optional<std::u16string>& title() const { return _title; }
    void setTitle(std::optional<std::u16string> title);
    // Built from the title and the title maps; the alternate one shows while pressed.
    const std::optional<ZXButtonTitle>& attributedTitle() const { return _attributedTitle; }
    const std::optional<ZXButtonTitle>& alternateAttributedTitle() const { return _alternateAttributedTitle; }
    void updateAttributedTitle();

    // ---- geometry and look
    ZXButtonInsets contentInset() const { return _contentInset; }
    void setContentInset(ZXButtonInsets inset);
    ZXButtonImagePosition imagePosition() const { return _imagePosition; }
    void setImagePosition(ZXButtonImagePosition position);
    double imageTextGap() const { return _imageTextGap; }
    void setImageTextGap(double gap);
    // Takes effect at the next layout.
    double titleVerticalOffset() const { return _titleVerticalOffset; }
    void setTitleVerticalOffset(double offset) { _titleVerticalOffset = offset; }
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    double strokeWidth() const { return _strokeWidth; }
    void setStrokeWidth(double width);
    bool isEllipse() const { return _isEllipse; }
    void setEllipse(bool ellipse);
    // Degrees about the image's centre.
    double iconRotationAngle() const { return _iconRotationAngle; }
    void setIconRotationAngle(double degrees);
    bool isVibrant() const { return _isVibrant; }
    void setVibrant(bool vibrant);
    bool allowsVibrancy() const { return _isVibrant; }

    // ---- layout and drawing
    void layoutContent() const;
    const Kit::Rect& imageFrame() const { return _imageFrame; }
    const Kit::Rect& textFrame() const { return _textFrame; }
    // From the frames of the last layout.
    Kit::Size intrinsicContentSize() const override;
    Kit::Size fittingSize() const { return intrinsicContentSize(); }
    double firstBaselineOffsetFromTop() const;
    double lastBaselineOffsetFromBottom() const;
    // An oval when isEllipse, else the bounds rounded by cornerRadius, else the bounds.
    Kit::BezierPath backgroundPath() const;
    bool isFlipped() const override { return true; }
    // "iconRotationAngle", "normalBackgroundFillColor", "normalBackgroundStrokeColor",
    // "strokeWidth" and "cornerRadius" animate; so does "frame".
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    std::u16string description() const override;

    // ---- events and actions
    // Registers the pair unless it is registered already.
    void addTarget(Kit::Responder* target, Kit::Selector action, ZXButtonEvent event);
    void sendActions(ZXButtonEvent event);
    // Owners may save the whole map and put it back; replacing it has no side effect.
    const ZXButtonActions& actions() const { return _actions; }
    void setActions(ZXButtonActions actions) { _actions = std::move(actions); }
    // Shows the pressed look for 0.1 seconds, then sends pressUp.
    void performPress();

    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void mouseEntered(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    void keyUp(const Kit::Event& event) override;
    // Off by default: a button joins the key-view loop only where its owner says so.
    bool acceptsFirstResponder() const override { return _acceptsFirstResponder && _isEnabled; }
    void setAcceptsFirstResponder(bool accepts) { _acceptsFirstResponder = accepts; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void updateTrackingAreas() override;
    // Adds the tracking area when the button has a hover look.
    void installTrackingAreaIfNeeded();
    void viewDidMoveToWindow() override;

    // ---- focus ring
    Kit::FocusRingType focusRingType() const override { return Kit::FocusRingType::Exterior; }
    Kit::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask(Kit::GraphicsContext& context) override;
    const ImagePtr& focusRingMask() const { return _focusRingMask; }
    void setFocusRingMask(ImagePtr mask);

    // ---- accessibility
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Button; }
    // The given label, else the title (a button that shows a symbol names itself).
    std::u16string accessibilityLabel() const override { return _accessibilityLabel ? *_accessibilityLabel : _title.value_or(std::u16string()); }
    void setAccessibilityLabel(std::optional<std::u16string> label) { _accessibilityLabel = std::move(label); }
    std::u16string accessibilityHelp() const { return {}; }
    bool isAccessibilityEnabled() const override { return _isEnabled; }
    bool accessibilityPerformPress() override;

    // ---- properties for interface files
    ImagePtr normalBackgroundImage() const { return backgroundImage(ZXButtonState::normal); }
    void setNormalBackgroundImage(ImagePtr i) { setBackgroundImage(i, ZXButtonState::normal); }
    ImagePtr ib_highlightedBackgroundImage() const { return backgroundImage(ZXButtonState::highlighted); }
    void setIb_highlightedBackgroundImage(ImagePtr i) { setBackgroundImage(i, ZXButtonState::highlighted); }
    std::optional<Kit::Color> ib_normalTitleColor() const { return titleColor(ZXButtonState::normal); }
    void setIb_normalTitleColor(std::optional<Kit::Color> c) { setTitleColor(c, ZXButtonState::normal); }
    std::optional<Kit::Color> ib_highlightedTitleColor() const { return titleColor(ZXButtonState::highlighted); }
    void setIb_highlightedTitleColor(std::optional<Kit::Color> c) { setTitleColor(c, ZXButtonState::highlighted); }
    std::optional<Kit::Color> selectedTitleColor() const { return titleColor(ZXButtonState::selected); }
    void setSelectedTitleColor(std::optional<Kit::Color> c) { setTitleColor(c, ZXButtonState::selected); }
    std::optional<Kit::Color> normalBackgroundFillColor() const { return backgroundFillColor(ZXButtonState::normal); }
    void setNormalBackgroundFillColor(std::optional<Kit::Color> c) { setBackgroundFillColor(c, ZXButtonState::normal); }
    std::optional<Kit::Color> highlightedBackgroundFillColor() const
    {
        return backgroundFillColor(ZXButtonState::highlighted);
    }
    void setHighlightedBackgroundFillColor(std::optional<Kit::Color> c)
    {
        setBackgroundFillColor(c, ZXButtonState::highlighted);
    }
    std::optional<Kit::Color> selectedBackgroundFillColor() const { return backgroundFillColor(ZXButtonState::selected); }
    void setSelectedBackgroundFillColor(std::optional<Kit::Color> c)
    {
        setBackgroundFillColor(c, ZXButtonState::selected);
    }
    std::optional<Kit::Color> selectedHighlightedBackgroundFillColor() const
    {
        return backgroundFillColor(ZXButtonState::selectedHighlighted);
    }
    void setSelectedHighlightedBackgroundFillColor(std::optional<Kit::Color> c)
    {
        setBackgroundFillColor(c, ZXButtonState::selectedHighlighted);
    }
    std::optional<Kit::Color> normalBackgroundStrokeColor() const { return backgroundStrokeColor(ZXButtonState::normal); }
    void setNormalBackgroundStrokeColor(std::optional<Kit::Color> c)
    {
        setBackgroundStrokeColor(c, ZXButtonState::normal);
    }
    std::optional<Kit::Color> selectedBackgroundStrokeColor() const
    {
        return backgroundStrokeColor(ZXButtonState::selected);
    }
    void setSelectedBackgroundStrokeColor(std::optional<Kit::Color> c)
    {
        setBackgroundStrokeColor(c, ZXButtonState::selected);
    }
    ImagePtr normalImage() const { return image(ZXButtonState::normal); }
    void setNormalImage(ImagePtr i) { setImage(i, ZXButtonState::normal); }
    ImagePtr highlightedImage() const { return image(ZXButtonState::highlighted); }
    void setHighlightedImage(ImagePtr i) { setImage(i, ZXButtonState::highlighted); }

private:
    template <class T>
    static std::optional<T> entryOrNone(const ZXButtonStateMap<T>& map, ZXButtonState state)
    {
        const T* value = map.entry(state);
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    static ImagePtr entryOrNull(const ZXButtonStateMap<ImagePtr>& map, ZXButtonState state)
    {
        const ImagePtr* value = map.entry(state);
        return value ? *value : ImagePtr();
    }

    void setMouseInside(bool inside);
    bool hasHoverLook() const;
    void noteFocusRingMaskChanged();
    void contentGeometryChanged();
    bool shapeContains(const Kit::Event& event) const;
    // The mouse began the press that is on now.
    bool isMousePress() const;
    // Presses: one runs at a time; a newer press or leaving the window ends
    // the one before. `finishAfter` holds the button until the timer fires.
    void beginPress();
    void finishPress(bool sendPressUp);
    void finishAfter(double seconds, bool sendPressUp);
    void completePendingPress();
    void cancelPress();
    void observeWindow();
    void stopObservingWindow();

    ZXButtonState _state = ZXButtonState::normal;
    bool _isSelected = false;
    bool _isHighlighted = false;
    bool _isEnabled = true;
    bool _acceptsFirstResponder = false;
    bool _mouseInside = false;
    bool _didDrawHighlighted = false;
    bool _isVibrant = false;

    ZXButtonStateMap<Kit::Font> _titleFonts;
    ZXButtonStateMap<Kit::Color> _titleColors;
    ZXButtonStateMap<ZXButtonTitleShadow> _titleShadows;
    ZXButtonStateMap<int> _titleUnderlines;
    ZXButtonStateMap<ImagePtr> _images;
    ZXButtonStateMap<ImagePtr> _backgroundImages;
    ZXButtonStateMap<Kit::Color> _backgroundFillColors;
    ZXButtonStateMap<Kit::Color> _backgroundStrokeColors;
    ZXButtonStateMap<Kit::Color> _tintColors;

    std::optional<std::u16string> _title;
    std::optional<std::u16string> _accessibilityLabel;
    std::optional<ZXButtonTitle> _attributedTitle;
    std::optional<ZXButtonTitle> _alternateAttributedTitle;

    ZXButtonInsets _contentInset = defaultContentInset;
    ZXButtonImagePosition _imagePosition = ZXButtonImagePosition::top;
    double _imageTextGap = 5;
    double _titleVerticalOffset = -1;
    mutable Kit::Rect _imageFrame;
    mutable Kit::Rect _textFrame;
    double _cornerRadius = 0;
    double _strokeWidth = 0;
    bool _isEllipse = false;
    double _iconRotationAngle = 0;

    ZXButtonActions _actions;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    ImagePtr _focusRingMask;
    // Bumped by every press that starts or ends, so a stale timer does nothing.
    uint64_t _pressGeneration = 0;
    uint64_t _mousePressGeneration = ~uint64_t(0);
    bool _pressPending = false;
    bool _pendingSendsPressUp = false;
    Platform::NotificationObservation _windowKeyObservation;
    Platform::NotificationObservation _windowResignKeyObservation;
    Platform::NotificationObservation _appActiveObservation;
    Platform::NotificationObservation _appResignActiveObservation;
    Platform::NotificationObservation _displayOptionsObservation;
    Platform::NotificationObservation _disablerObservation;
};
