// The button's state model: the resolution of the visual state, the
// appearance maps with their change effects, and the attributed titles built
// from the title maps.

#include "Controls/Button/ZXButton.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"

using namespace Kit;

ZF_DEFINE_CLASS(ZXButton, Kit::View)

ZXButton::ZXButton(const Rect& frame) : View(frame) {}

// ---- state

void ZXButton::setSelected(bool selected)
{
    if (selected == _isSelected)
        return;
    _isSelected = selected;
    updateState();
}

void ZXButton::setHighlighted(bool highlighted)
{
    if (highlighted == _isHighlighted)
        return;
    _isHighlighted = highlighted;
    // Reset when a highlight begins and set when it ends, before updateState can ask for a redraw.
    _didDrawHighlighted = !highlighted;
    updateState();
}

void ZXButton::setEnabled(bool enabled)
{
    if (enabled == _isEnabled)
        return;
    _isEnabled = enabled;
    // The press is cancelled after _isEnabled has been cleared, so any state worked out from here
    // on is already the disabled one.
    if (!enabled)
        cancelPress();
    updateState();
}

void ZXButton::setMouseInside(bool inside)
{
    if (inside == _mouseInside)
        return;
    _mouseInside = inside;
    updateState();
}

// Answers whether the button should look live. A disabled button or one without a window never
// does; after that the first window rule that applies decides.
bool ZXButton::isActive() const
{
    if (!_isEnabled)
        return false;
    Window* w = window();
    if (!w)
        return false;
    // A window that can't become key would otherwise leave its buttons looking inactive for good.
    if (!w->canBecomeKeyWindow())
        return true;
    // A child window counts as active while its parent has the keys. This path does not ask
    // whether the application is active, unlike the one for the window's own key status.
    if (Window* parent = w->parentWindow(); parent && parent->isKeyWindow())
        return true;
    if (w->isKeyWindow())
        return Application::shared()->isActive();
    return false;
}

// Folds the flags and the window's status into one state, by fixed precedence: disabled, then
// inactive, then highlighted, then hovered. A selected button pressed under the mouse becomes
// selectedHighlighted in an active window but inactiveSelected in an inactive one. Whatever
// changes one of these inputs has to call this again.
void ZXButton::updateState()
{
    ZXButtonState state;
    if (!_isEnabled) {
        state = ZXButtonState::disabled;
    } else {
        bool active = isActive();
        if (_isSelected) {
            state = !active              ? ZXButtonState::inactiveSelected
                    : _isHighlighted     ? ZXButtonState::selectedHighlighted
                    : _mouseInside       ? ZXButtonState::selectedOver
                                         : ZXButtonState::selected;
        } else {
            state = !active              ? ZXButtonState::inactive
                    : _isHighlighted     ? ZXButtonState::highlighted
                    : _mouseInside       ? ZXButtonState::over
                                         : ZXButtonState::normal;
        }
    }
    // Different flags can give the same state: the mouse leaving a highlighted button changes
    // nothing here, so no redraw is requested.
    if (state == _state)
        return;
    // Stored before the title is rebuilt, because updateAttributedTitle reads _state.
    _state = state;
    setNeedsDisplay();
    updateAttributedTitle();
}

// ---- appearance

void ZXButton::setTitleFont(std::optional<Font> font, ZXButtonState state)
{
    // A font can change the title's size, so the title setters go through updateAttributedTitle,
    // which also redoes the layout and the intrinsic size.
    _titleFonts.set(state, std::move(font));
    updateAttributedTitle();
}

void ZXButton::setTitleColor(std::optional<Color> color, ZXButtonState state)
{
    _titleColors.set(state, color);
    updateAttributedTitle();
}

void ZXButton::setTitleShadow(std::optional<ZXButtonTitleShadow> shadow, ZXButtonState state)
{
    _titleShadows.set(state, shadow);
    updateAttributedTitle();
}

void ZXButton::setTitleUnderline(std::optional<int> style, ZXButtonState state)
{
    _titleUnderlines.set(state, style);
    updateAttributedTitle();
}

void ZXButton::setBackgroundStrokeColor(std::optional<Color> color, ZXButtonState state)
{
    // The title does not use this map; the call below serves here for the redraw it requests at
    // its end.
    _backgroundStrokeColors.set(state, color);
    updateAttributedTitle();
}

void ZXButton::setImage(ImagePtr image, ZXButtonState state)
{
    // A null image is handed on as "no value", so the map is never given an entry that holds a
    // null pointer.
    _images.set(state, image ? std::optional(image) : std::nullopt);
    setNeedsDisplay();
}

void ZXButton::setBackgroundImage(ImagePtr image, ZXButtonState state)
{
    _backgroundImages.set(state, image ? std::optional(image) : std::nullopt);
    noteFocusRingMaskChanged();
    setNeedsDisplay();
}

void ZXButton::setBackgroundFillColor(std::optional<Color> color, ZXButtonState state)
{
    _backgroundFillColors.set(state, color);
    setNeedsDisplay();
}

void ZXButton::setTintColor(std::optional<Color> color, ZXButtonState state)
{
    _tintColors.set(state, color);
    setNeedsDisplay();
}

void ZXButton::setCornerRadius(double radius)
{
    _cornerRadius = radius;
    setNeedsDisplay();
}

void ZXButton::setStrokeWidth(double width)
{
    _strokeWidth = width;
    setNeedsDisplay();
}

void ZXButton::setEllipse(bool ellipse)
{
    _isEllipse = ellipse;
    setNeedsDisplay();
}

void ZXButton::setIconRotationAngle(double degrees)
{
    _iconRotationAngle = degrees;
    setNeedsDisplay();
}

void ZXButton::setVibrant(bool vibrant)
{
    _isVibrant = vibrant;
    setNeedsDisplay();
}

void ZXButton::setContentInset(ZXButtonInsets inset)
{
    _contentInset = inset;
    contentGeometryChanged();
}

void ZXButton::setImagePosition(ZXButtonImagePosition position)
{
    _imagePosition = position;
    contentGeometryChanged();
}

void ZXButton::setImageTextGap(double gap)
{
    _imageTextGap = gap;
    contentGeometryChanged();
}

// Shared by the setters that move the title or the image. Setters that alter only the look, such
// as setCornerRadius, stop at setNeedsDisplay.
void ZXButton::contentGeometryChanged()
{
    layoutContent();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

std::optional<AnimatableProperty> ZXButton::animatablePropertyForKey(std::string_view key)
{
    // An absent normal colour animates from clear.
    auto normalColor = [this](const ZXButtonStateMap<Color>& map, void (ZXButton::*setter)(std::optional<Color>, ZXButtonState)) {
        // The getter holds the map by reference, which works because the maps passed in are
        // members of this button; a local map would dangle. Reading and writing both concern the
        // normal state's own entry, so other states' entries are left alone.
        return AnimatableProperty::color(
            [&map] {
                const Color* color = map.entry(ZXButtonState::normal);
                return color ? *color : Color(0, 0, 0, 0);
            },
            [this, setter](const Color& color) { (this->*setter)(color, ZXButtonState::normal); });
    };
    // The steps go through the ordinary setters, so every step of an animation also requests its
    // redraw.
    if (key == "iconRotationAngle")
        return AnimatableProperty::number([this] { return _iconRotationAngle; },
                                          [this](double v) { setIconRotationAngle(v); });
    if (key == "strokeWidth")
        return AnimatableProperty::number([this] { return _strokeWidth; }, [this](double v) { setStrokeWidth(v); });
    if (key == "cornerRadius")
        return AnimatableProperty::number([this] { return _cornerRadius; }, [this](double v) { setCornerRadius(v); });
    if (key == "alphaValue")
        return AnimatableProperty::number([this] { return alphaValue(); }, [this](double a) { setAlphaValue(a); });
    if (key == "normalBackgroundFillColor")
        return normalColor(_backgroundFillColors, &ZXButton::setBackgroundFillColor);
    if (key == "normalBackgroundStrokeColor")
        return normalColor(_backgroundStrokeColors, &ZXButton::setBackgroundStrokeColor);
    return View::animatablePropertyForKey(key);
}

// ---- title

void ZXButton::setTitle(std::optional<std::u16string> title)
{
    _title = std::move(title);
    updateAttributedTitle();
}

// Rebuilds both attributed titles from the plain title and the title maps. It must run after a
// change to any of these, or to the selected, hover or resolved state.
void ZXButton::updateAttributedTitle()
{
    // Without a title or any title styling there are no attributed titles. Only a missing title
    // counts: an empty string with a font set still produces both.
    if (!_title || (_titleFonts.isEmpty() && _titleShadows.isEmpty() && _titleColors.isEmpty() &&
                    _titleUnderlines.isEmpty())) {
        _attributedTitle.reset();
        _alternateAttributedTitle.reset();
    } else {
        // The title's state does not consult the window: an inactive selected
        // button keeps its selected title.
        ZXButtonState titleState = _isSelected ? (_mouseInside ? ZXButtonState::selectedOver : ZXButtonState::selected)
                                               : (_mouseInside ? ZXButtonState::over : _state);
        // The highlighted variant is built alongside the regular one, so the two always carry the
        // same text.
        ZXButtonState alternateState = _isSelected ? ZXButtonState::selectedHighlighted : ZXButtonState::highlighted;
        // Each attribute is looked up on its own, so a state may have a colour but no underline;
        // what isn't found keeps the default of ZXButtonTitleAttributes.
        auto attributesFor = [this](ZXButtonState state) {
            ZXButtonTitleAttributes attributes;
            if (const Color* color = _titleColors.resolve(state))
                attributes.color = *color;
            if (const Font* font = _titleFonts.resolve(state))
                attributes.font = *font;
            if (const ZXButtonTitleShadow* shadow = _titleShadows.resolve(state))
                attributes.shadow = *shadow;
            if (const int* underline = _titleUnderlines.resolve(state))
                attributes.underline = *underline;
            return attributes;
        };
        _attributedTitle.emplace(*_title, attributesFor(titleState));
        _alternateAttributedTitle.emplace(*_title, attributesFor(alternateState));
    }
    // Runs on both paths, since losing the title changes the content's size just as gaining one
    // does.
    layoutContent();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}
