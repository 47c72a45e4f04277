#pragma once
// A path of moves, lines, cubic curves and closes, filled with the non-zero
// winding rule. Arcs take degrees, counted from the x axis towards the y axis;
// "clockwise" runs from the start angle towards smaller angles.

#include "Platform/Kit/Geometry.h"

#include <cstddef>
#include <vector>

class QPainterPath;

namespace Kit {

class GraphicsContext;

class BezierPath {
public:
    enum class ElementKind { Move, Line, Curve, Close };
    // A move or line has its point in points[0]; a curve has its first and
    // second control points, then its end point; a close has none.
    struct Element {
        ElementKind kind;
        Point points[3];
    };
    static constexpr double defaultFlatness = 0.6;

    static BezierPath rect(const Rect& rect);
    // The oval inscribed in the rectangle.
    static BezierPath oval(const Rect& rect);
    // Radii larger than half the width or height are reduced to it.
    static BezierPath roundedRect(const Rect& rect, double xRadius, double yRadius);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point end, Point control1, Point control2);
    void close();
    // A line from the current point to the arc's start (a move on an empty
    // path), then the arc as curves of at most 90 degrees. The sweep is
    // reduced to at most one full turn; equal angles draw no arc.
    void appendArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = false);
    void reserve(size_t elementCount) { _elements.reserve(elementCount); }

    size_t elementCount() const { return _elements.size(); }
    const Element& elementAt(size_t index) const { return _elements[index]; }
    bool isEmpty() const { return _elements.empty(); }
    // The same path with every curve replaced by lines that stay within
    // `flatness` of it: moves, lines and closes only.
    BezierPath flattened(double flatness = defaultFlatness) const;

    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width) { _lineWidth = width; }
    // Dash and gap lengths in points; an empty pattern draws a solid line.
    void setLineDash(std::vector<double> pattern, double phase);
    const std::vector<double>& lineDash() const { return _dash; }
    double lineDashPhase() const { return _dashPhase; }

    // The rectangle around the drawn path (curves' control points excluded);
    // zero for an empty path.
    Rect bounds() const;
    // The rectangle around all points, control points included.
    Rect controlPointBounds() const;
    bool containsPoint(Point point) const;

    // With the context's fill or stroke colour.
    void fill(GraphicsContext& context) const;
    void stroke(GraphicsContext& context) const;
    QPainterPath toQPainterPath() const;

private:
    std::vector<Element> _elements;
    double _lineWidth = 1;
    std::vector<double> _dash;
    double _dashPhase = 0;
};

} // namespace Kit
