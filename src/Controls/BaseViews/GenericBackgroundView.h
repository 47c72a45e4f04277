#pragma once
// A view whose whole look is one layer below its content: an optional fill,
// an optional outline, rounded corners and an optional drop shadow, inside
// an inset of the bounds. It shows only while layer-backed and never draws
// through drawRect. Setters ask for a refresh only when the value changes
// (contentInset always does).

#include "Controls/BaseViews/GenericView.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/EdgeInsets.h"
#include "Platform/Kit/Layer.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class GenericBackgroundView : public GenericView {
    ZF_CLASS(GenericBackgroundView)
public:
    // The value of an appearance property read or written by name.
    using AppearanceValue = std::variant<bool, double, Kit::Size, Kit::Color, Kit::EdgeInsets>;

    explicit GenericBackgroundView(const Kit::Rect& frame = {}) : GenericView(frame) {}

    const Kit::EdgeInsets& contentInset() const { return _contentInset; }
    void setContentInset(const Kit::EdgeInsets& inset);
    bool hasFill() const { return _hasFill; }
    void setHasFill(bool hasFill);
    const Kit::Color& fillColor() const { return _fillColor; }
    void setFillColor(const Kit::Color& color);
    bool hasStroke() const { return _hasStroke; }
    void setHasStroke(bool hasStroke);
    const Kit::Color& strokeColor() const { return _strokeColor; }
    void setStrokeColor(const Kit::Color& color);
    double strokeWidth() const { return _strokeWidth; }
    void setStrokeWidth(double width);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    bool hasShadow() const { return _hasShadow; }
    void setHasShadow(bool hasShadow);
    Kit::Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(Kit::Size offset);
    double shadowBlurRadius() const { return _shadowBlurRadius; }
    void setShadowBlurRadius(double radius);
    const Kit::Color& shadowColor() const { return _shadowColor; }
    void setShadowColor(const Kit::Color& color);

    // The eleven appearance properties by their names ("contentInset", "hasFill", ...).
    static const std::vector<std::string_view>& appearancePropertyNames();
    std::optional<AppearanceValue> appearanceValue(std::string_view name) const;
    // False for an unknown name or a value of the wrong kind.
    bool setAppearanceValue(std::string_view name, const AppearanceValue& value);

    // The eleven appearance properties, set at once; "frame" animates.
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

    // The layer that shows the background; null until the first layer update.
    Kit::Layer* mainLayer() const { return _mainLayer.get(); }

    Kit::EdgeInsets alignmentRectInsets() const override { return _contentInset; }
    bool isOpaque() const override { return false; }
    void setOpaque(bool) {}
    bool wantsUpdateLayer() const override { return true; }
    void updateLayer() override;

private:
    Kit::EdgeInsets _contentInset;
    bool _hasFill = true;
    Kit::Color _fillColor{1, 1, 1, 1};
    bool _hasStroke = false;
    Kit::Color _strokeColor{0, 0, 0, 1};
    double _strokeWidth = 1;
    double _cornerRadius = 0;
    bool _hasShadow = false;
    Kit::Size _shadowOffset;
    double _shadowBlurRadius = 0;
    Kit::Color _shadowColor{0, 0, 0, 1};
    ZFoundation::ObjPtr<Kit::Layer> _mainLayer;
};
