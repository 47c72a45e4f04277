#pragma once
// Points, sizes and rectangles in points (doubles). No Qt here, so that
// layout code below the desktop layer can use them too.

#include <algorithm>

namespace Kit {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    bool operator==(const Rect&) const = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }

    // A width or height of zero or less.
    bool isEmpty() const { return !(size.width > 0 && size.height > 0); }
    Rect insetBy(double dx, double dy) const
    {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // The empty rectangle at (0,0) when the two do not overlap.
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    // Edges pushed outward to whole numbers.
    Rect integral() const;
    // Two rectangles from corners, normalised to positive width and height.
    static Rect fromCorners(Point a, Point b);
};

// The point lies in the rectangle: min edges included, max edges excluded.
bool pointInRect(Point p, const Rect& r);
// As the mouse tests it: in a flipped view the top edge (minY) belongs to the
// rectangle, in an unflipped view the top edge is maxY.
bool mouseInRect(Point p, const Rect& r, bool flipped);
// False when either rectangle is empty.
bool rectsIntersect(const Rect& a, const Rect& b);

} // namespace Kit
