#pragma once
// A rectangle with a painted look (fill, border, rounded corners, shadow,
// opacity) and sublayers, drawn by its view below the view's own drawing.
// Changing a layer does not redraw by itself: change layers in the view's
// updateLayer, or call the view's setNeedsDisplay afterwards. Nothing in a
// layer animates on its own.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Geometry.h"

#include <QImage>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace Kit {

namespace AutoresizingMask {
constexpr uint32_t None = 0;
constexpr uint32_t MinXMargin = 1;
constexpr uint32_t WidthSizable = 2;
constexpr uint32_t MaxXMargin = 4;
constexpr uint32_t MinYMargin = 8;
constexpr uint32_t HeightSizable = 16;
constexpr uint32_t MaxYMargin = 32;
} // namespace AutoresizingMask

// A frame resized with its container by the mask's rules.
Rect autoresizedFrame(const Rect& frame, uint32_t mask, Size oldContainer, Size newContainer);

class Layer : public ZFoundation::Object {
    ZF_CLASS(Layer)
public:
    Layer() = default;

    // In the superlayer's coordinates (the view's, for a view's own layer).
    const Rect& frame() const { return _frame; }
    // Resizes the sublayers by their autoresizing masks.
    void setFrame(const Rect& frame);
    Rect bounds() const { return {0, 0, _frame.width(), _frame.height()}; }
    uint32_t autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { _autoresizingMask = mask; }

    Layer* superlayer() const { return _superlayer; }
    const std::vector<ZFoundation::ObjPtr<Layer>>& sublayers() const { return _sublayers; }
    void addSublayer(Layer* layer);
    void insertSublayer(Layer* layer, size_t index);
    void removeFromSuperlayer();

    const std::optional<Color>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { _backgroundColor = color; }
    const std::optional<Color>& borderColor() const { return _borderColor; }
    void setBorderColor(std::optional<Color> color) { _borderColor = color; }
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width) { _borderWidth = width; }
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }
    bool masksToBounds() const { return _masksToBounds; }
    void setMasksToBounds(bool masks) { _masksToBounds = masks; }
    double opacity() const { return _opacity; }
    void setOpacity(double opacity) { _opacity = opacity; }

    // The shadow follows the layer's rounded shape; the offset is in the
    // coordinates the layer is drawn in (its view's).
    double shadowOpacity() const { return _shadowOpacity; }
    void setShadowOpacity(double opacity) { _shadowOpacity = opacity; }
    Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(Size offset) { _shadowOffset = offset; }
    double shadowRadius() const { return _shadowRadius; }
    void setShadowRadius(double radius) { _shadowRadius = radius; }
    const std::optional<Color>& shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<Color> color) { _shadowColor = color; }

    // Draws the layer and its sublayers; the painter is in the superlayer's coordinates.
    void render(QPainter& painter) const;

protected:
    ~Layer() override;

private:
    void renderShadow(QPainter& painter) const;

    Rect _frame;
    uint32_t _autoresizingMask = AutoresizingMask::None;
    Layer* _superlayer = nullptr;
    std::vector<ZFoundation::ObjPtr<Layer>> _sublayers;
    std::optional<Color> _backgroundColor;
    std::optional<Color> _borderColor;
    double _borderWidth = 0;
    double _cornerRadius = 0;
    bool _masksToBounds = false;
    double _opacity = 1;
    double _shadowOpacity = 0;
    Size _shadowOffset;
    double _shadowRadius = 0;
    std::optional<Color> _shadowColor;

    // The last blurred shadow drawn, reused while nothing it depends on
    // changed but the place it is drawn at (whole device pixels).
    struct ShadowCache {
        QImage image;
        QRect pixels;       // where it was drawn
        QTransform device;  // the device transform it was drawn with
        Size frameSize;
        double cornerRadius = 0;
        int blur = 0;
        QRgb color = 0;
    };
    mutable std::shared_ptr<ShadowCache> _shadowCache;
};

} // namespace Kit
