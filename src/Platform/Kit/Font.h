#pragma once
// A typeface at a size in points: the system font or a family by name.
// Needs the application (Qt's font database) to exist.

#include <QFont>

#include <string>

namespace Kit {

class Font {
public:
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);
    // Qt's closest match when the family is not installed.
    static Font named(const std::string& family, double pointSize);
    // Any Qt font, for weights and styles the makers above do not offer.
    static Font fromQFont(const QFont& font) { return Font(font); }

    double pointSize() const { return _font.pointSizeF(); }
    const QFont& qFont() const { return _font; }
    bool operator==(const Font& other) const { return _font == other._font; }

private:
    explicit Font(QFont font) : _font(std::move(font)) {}
    QFont _font;
};

} // namespace Kit
