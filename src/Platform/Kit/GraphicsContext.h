#pragma once
// What views draw with: a QPainter already set up for the view's coordinates,
// with the fill and stroke colours of the drawing state.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Geometry.h"

#include <QPainterPath>

#include <vector>

class QPainter;

namespace Kit {

class GraphicsContext {
public:
    // A context that collects filled shapes instead of painting them, for focus-ring masks.
    explicit GraphicsContext(QPainter& painter, bool collectsMask = false);

    QPainter& painter() { return _painter; }
    // Whether y grows downward on the device (true in flipped views).
    bool isUpright() const;

    void saveState();
    void restoreState();
    void setFillColor(const Color& color) { _state.fill = color; }
    void setStrokeColor(const Color& color) { _state.stroke = color; }
    void fillRect(const Rect& rect);

    // Used by BezierPath.
    void fillPath(const QPainterPath& path);
    // Dash and gap lengths in points; empty for a solid line.
    void strokePath(const QPainterPath& path, double lineWidth, const std::vector<double>& dash = {},
                    double dashPhase = 0);
    const QPainterPath& collectedMask() const { return _mask; }

private:
    struct State {
        Color fill{0, 0, 0, 1};
        Color stroke{0, 0, 0, 1};
    };
    QPainter& _painter;
    bool _collectsMask;
    QPainterPath _mask;
    State _state;
    std::vector<State> _saved;
};

} // namespace Kit
