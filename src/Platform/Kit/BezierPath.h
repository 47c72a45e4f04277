#pragma once
// A path of lines and cubic curves, filled with the non-zero winding rule.

#include "Platform/Kit/Geometry.h"

#include <vector>

class QPainterPath;

namespace Kit {

class GraphicsContext;

class BezierPath {
public:
    static BezierPath rect(const Rect& rect);
    // The oval inscribed in the rectangle.
    static BezierPath oval(const Rect& rect);
    // Radii larger than half the width or height are reduced to it.
    static BezierPath roundedRect(const Rect& rect, double xRadius, double yRadius);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point end, Point control1, Point control2);
    void close();

    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width) { _lineWidth = width; }
    bool isEmpty() const { return _elements.empty(); }
    // The rectangle around all points, control points included.
    Rect bounds() const;
    bool containsPoint(Point point) const;

    // With the context's fill or stroke colour.
    void fill(GraphicsContext& context) const;
    void stroke(GraphicsContext& context) const;
    QPainterPath toQPainterPath() const;

private:
    enum class Kind { Move, Line, Curve, Close };
    struct Element {
        Kind kind;
        Point points[3];
    };
    std::vector<Element> _elements;
    double _lineWidth = 1;
};

} // namespace Kit
