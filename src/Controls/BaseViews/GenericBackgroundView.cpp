// The background's look lives only in its main layer, set up anew by every
// layer update; setters compare before they ask for one.
#include "Controls/BaseViews/GenericBackgroundView.h"

#include "Platform/Kit/Application.h"

#include <algorithm>
#include <string>

using namespace Kit;

ZF_DEFINE_CLASS(GenericBackgroundView, GenericView)

namespace {

// Compares what the colours resolve to in both appearances, so two colours that match in light but
// differ in dark count as a change.
bool sameColor(const Color& a, const Color& b)
{
    return a.rgba(Appearance::Light) == b.rgba(Appearance::Light) && a.rgba(Appearance::Dark) == b.rgba(Appearance::Dark);
}

// Assigns and answers whether the value changed; a NaN on either side counts as a change.
template <typename T>
bool assign(T& field, const T& value)
{
    bool changed = !(field == value);
    field = value;
    return changed;
}

// For a Color field this plain overload wins over the template, so the comparison goes through
// sameColor. The new value is stored even when it compares the same.
bool assign(Color& field, const Color& value)
{
    bool changed = !sameColor(field, value);
    field = value;
    return changed;
}

} // namespace

void GenericBackgroundView::setContentInset(const EdgeInsets& inset)
{
    // alignmentRectInsets returns this same inset, so a new value concerns the layout around the
    // view as well as its picture; hence the second call below.
    _contentInset = inset;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

// Each use expands to one setter that stores the value and asks for a refresh only after a change.
// The setters don't touch the layer themselves: updateLayer reads all the fields, so changes made
// before it runs are applied together.
#define BACKGROUND_SETTER(Name, field, Type)                                                                      \
    void GenericBackgroundView::Name(Type value)                                                                  \
    {                                                                                                             \
        if (assign(field, value))                                                                                 \
            setNeedsDisplay();                                                                                    \
    }

BACKGROUND_SETTER(setHasFill, _hasFill, bool)
BACKGROUND_SETTER(setFillColor, _fillColor, const Color&)
BACKGROUND_SETTER(setHasStroke, _hasStroke, bool)
BACKGROUND_SETTER(setStrokeColor, _strokeColor, const Color&)
BACKGROUND_SETTER(setStrokeWidth, _strokeWidth, double)
BACKGROUND_SETTER(setCornerRadius, _cornerRadius, double)
BACKGROUND_SETTER(setHasShadow, _hasShadow, bool)
BACKGROUND_SETTER(setShadowOffset, _shadowOffset, Size)
BACKGROUND_SETTER(setShadowBlurRadius, _shadowBlurRadius, double)
BACKGROUND_SETTER(setShadowColor, _shadowColor, const Color&)

#undef BACKGROUND_SETTER

// ---- properties by name

const std::vector<std::string_view>& GenericBackgroundView::appearancePropertyNames()
{
    // These names must stay in step with the two chains below: a new property needs an entry here,
    // a branch in appearanceValue and a branch in setAppearanceValue.
    static const std::vector<std::string_view> names = {
        "contentInset", "hasFill",    "fillColor",    "hasStroke",       "strokeColor", "strokeWidth",
        "cornerRadius", "hasShadow", "shadowOffset", "shadowBlurRadius", "shadowColor"};
    return names;
}

// An empty result means the name is unknown, which animatablePropertyForKey uses as its test for
// an appearance property.
std::optional<GenericBackgroundView::AppearanceValue> GenericBackgroundView::appearanceValue(std::string_view name) const
{
    if (name == "contentInset")
        return _contentInset;
    if (name == "hasFill")
        return _hasFill;
    if (name == "fillColor")
        return _fillColor;
    if (name == "hasStroke")
        return _hasStroke;
    if (name == "strokeColor")
        return _strokeColor;
    if (name == "strokeWidth")
        return _strokeWidth;
    if (name == "cornerRadius")
        return _cornerRadius;
    if (name == "hasShadow")
        return _hasShadow;
    if (name == "shadowOffset")
        return _shadowOffset;
    if (name == "shadowBlurRadius")
        return _shadowBlurRadius;
    if (name == "shadowColor")
        return _shadowColor;
    return std::nullopt;
}

bool GenericBackgroundView::setAppearanceValue(std::string_view name, const AppearanceValue& value)
{
    // Takes the expected kind from the setter's own parameter, stripped of const and reference, so
    // setFillColor's const Color& asks the variant for a Color. Kinds are not converted: a double
    // 1.0 given for "hasFill" is not a bool, so nothing is set and the answer is false.
    auto set = [&]<typename T>(void (GenericBackgroundView::*setter)(T)) {
        using V = std::decay_t<T>;
        if (!std::holds_alternative<V>(value))
            return false;
        (this->*setter)(std::get<V>(value));
        // True says that the kind fitted and the setter ran, not that the value differed from the
        // old one.
        return true;
    };
    if (name == "contentInset")
        return set(&GenericBackgroundView::setContentInset);
    if (name == "hasFill")
        return set(&GenericBackgroundView::setHasFill);
    if (name == "fillColor")
        return set(&GenericBackgroundView::setFillColor);
    if (name == "hasStroke")
        return set(&GenericBackgroundView::setHasStroke);
    if (name == "strokeColor")
        return set(&GenericBackgroundView::setStrokeColor);
    if (name == "strokeWidth")
        return set(&GenericBackgroundView::setStrokeWidth);
    if (name == "cornerRadius")
        return set(&GenericBackgroundView::setCornerRadius);
    if (name == "hasShadow")
        return set(&GenericBackgroundView::setHasShadow);
    if (name == "shadowOffset")
        return set(&GenericBackgroundView::setShadowOffset);
    if (name == "shadowBlurRadius")
        return set(&GenericBackgroundView::setShadowBlurRadius);
    if (name == "shadowColor")
        return set(&GenericBackgroundView::setShadowColor);
    return false;
}

// ---- properties for the animator

namespace {

// Merges several lambdas into one callable, so that std::visit picks the one matching the kind
// held. It has no deduction guide and so relies on C++20 deducing the template arguments of an
// aggregate.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Flattens a value into plain numbers. The order of components is a contract with appearance()
// below, which reads them back by position: insets go out as top, left, bottom, right and must
// return the same way.
AnimatableValue animatable(const GenericBackgroundView::AppearanceValue& value)
{
    return std::visit(Overloaded{[](bool b) { return AnimatableValue{b ? 1.0 : 0.0}; },
                                 [](double d) { return AnimatableValue{d}; },
                                 [](Size s) { return AnimatableValue{s.width, s.height}; },
                                 [](const Color& c) { return animatableValue(c); },
                                 [](const EdgeInsets& e) { return AnimatableValue{e.top, e.left, e.bottom, e.right}; }},
                      value);
}

// `value` read as the kind of `like`; none when the number of components does not fit.
std::optional<GenericBackgroundView::AppearanceValue> appearance(const GenericBackgroundView::AppearanceValue& like,
                                                                 const AnimatableValue& v)
{
    using Result = std::optional<GenericBackgroundView::AppearanceValue>;
    // The count is checked before any component is indexed, so a list that is too short yields no
    // value instead of a read past its end.
    auto fits = [&](size_t n) { return v.size() == n; };
    // Only the kind of `like` matters here, not its content. A bool flips halfway: 0.49 reads as
    // false and 0.5 as true.
    return std::visit(Overloaded{[&](bool) { return fits(1) ? Result(v[0] >= 0.5) : std::nullopt; },
                                 [&](double) { return fits(1) ? Result(v[0]) : std::nullopt; },
                                 [&](Size) { return fits(2) ? Result(Size{v[0], v[1]}) : std::nullopt; },
                                 [&](const Color&) { return fits(4) ? Result(Color(v[0], v[1], v[2], v[3])) : std::nullopt; },
                                 [&](const EdgeInsets&) {
                                     return fits(4) ? Result(EdgeInsets{v[0], v[1], v[2], v[3]}) : std::nullopt;
                                 }},
                      like);
}

} // namespace

std::optional<AnimatableProperty> GenericBackgroundView::animatablePropertyForKey(std::string_view key)
{
    // Names that are not appearance properties go up to the base class.
    if (!appearanceValue(key))
        return GenericView::animatablePropertyForKey(key);
    std::string name(key);
    // The closures run later, when the characters behind `key` may be gone, so they capture an
    // owned copy of the name. They also capture a bare `this`, so the descriptor must not be used
    // after the view is destroyed. Dereferencing appearanceValue(name) is sound because the name
    // was found above.
    AnimatableProperty property{[this, name] { return animatable(*appearanceValue(name)); },
                                [this, name](const AnimatableValue& v) {
                                    // A value with the wrong number of components is dropped and
                                    // the property keeps its current value.
                                    if (auto value = appearance(*appearanceValue(name), v))
                                        setAppearanceValue(name, *value);
                                }};
    // The default for this class; BackgroundView switches it back on for the keys it animates.
    property.animates = false;
    return property;
}

// ---- the layer

void GenericBackgroundView::updateLayer()
{
    // Created once and then reused, so each update below has to write every attribute, including
    // those that are switched off.
    if (!_mainLayer)
        _mainLayer = ZFoundation::adopt(new Layer());
    Layer* own = layer();
    // If the view's own layer has been replaced or dropped, the main layer is first detached from
    // the old one; the next step attaches it to the current one, if there is one.
    if (_mainLayer->superlayer() != own)
        _mainLayer->removeFromSuperlayer();
    if (!_mainLayer->superlayer()) {
        // Index 0 puts the background beneath the sublayers already there.
        if (own)
            own->insertSublayer(_mainLayer.get(), 0);
        _mainLayer->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    }
    // The top inset lies at the origin side: the visual top in a flipped view.
    // Sublayers are placed in their superlayer's bounds.
    Rect b = own ? own->bounds() : bounds();
    const EdgeInsets& in = _contentInset;
    // With bounds of 100 by 40 at the origin and insets of top 2, left 3, bottom 4 and right 5,
    // the frame starts at (3, 2) and measures 92 by 34.
    _mainLayer->setFrame({b.minX() + in.left, b.minY() + in.top, b.width() - in.left - in.right,
                          b.height() - in.top - in.bottom});
    // The shadow falls outside the layer's bounds and masking would cut it off.
    _mainLayer->setMasksToBounds(false);
    _mainLayer->setCornerRadius(_cornerRadius);
    _mainLayer->setBackgroundColor(_hasFill ? std::optional<Color>(_fillColor) : std::nullopt);
    // A zero width counts as no outline, so the border colour is cleared along with it.
    bool stroke = _hasStroke && _strokeWidth != 0;
    _mainLayer->setBorderColor(stroke ? std::optional<Color>(_strokeColor) : std::nullopt);
    _mainLayer->setBorderWidth(stroke ? _strokeWidth : 0);
    // With the shadow off, all four attributes return to neutral values; otherwise the reused
    // layer would keep those of an earlier update.
    _mainLayer->setShadowOpacity(_hasShadow ? 1 : 0);
    _mainLayer->setShadowOffset(_hasShadow ? _shadowOffset : Size{});
    _mainLayer->setShadowRadius(_hasShadow ? _shadowBlurRadius : 0);
    _mainLayer->setShadowColor(_hasShadow ? std::optional<Color>(_shadowColor) : std::nullopt);
}
