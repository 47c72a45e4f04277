#pragma once
// A typeface at a size in points, where a point is one logical pixel, as in
// the rest of the program's geometry: 13 points draw 13 pixels at any
// screen resolution. Qt counts 72 points to the inch instead, so the QFont
// gets the point size that makes the same pixels at the screen's logical
// resolution; fractional sizes are kept. The system font or a family by
// name. Needs the application (Qt's font database and screen) to exist.

#include <QFont>

#include <string>

namespace Kit {

class Font {
public:
    static Font systemFont(double pointSize);
    static Font systemFont(double pointSize, QFont::Weight weight);
    static Font boldSystemFont(double pointSize);
    // Qt's closest match when the family is not installed.
    static Font named(const std::string& family, double pointSize);
    // Any Qt font, for weights and styles the makers above do not offer;
    // its size is read back in our points.
    static Font fromQFont(const QFont& font) { return Font(font); }

    // In our points (logical pixels).
    double pointSize() const;
    const QFont& qFont() const { return _font; }
    bool operator==(const Font& other) const { return _font == other._font; }

    // Qt's point size for a size in our points, and back.
    static double qtPointSize(double points);
    static double pointsFromQtPointSize(double qtPoints);

private:
    explicit Font(QFont font) : _font(std::move(font)) {}
    QFont _font;
};

} // namespace Kit
