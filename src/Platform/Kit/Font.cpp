/*
 * Makes fonts from sizes in logical pixels, converting to Qt's points on the way in and back again
 * in pointSize. Both directions look up the screen's resolution at the time of the call, so a size
 * reads back unchanged only while that resolution stays the same.
 */
#include "Platform/Kit/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace Kit {

namespace {

// The logical resolution Qt turns font points into pixels with when no
// other device is named: the primary screen's.
double logicalDotsPerInch()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : 96;
}

} // namespace

// At 96 dots per inch, 13 becomes 9.75, and pointsFromQtPointSize turns 9.75 back into 13.
double Font::qtPointSize(double points) { return points * 72 / logicalDotsPerInch(); }

double Font::pointsFromQtPointSize(double qtPoints) { return qtPoints * logicalDotsPerInch() / 72; }

double Font::pointSize() const
{
    // A font sized in pixels has no point size in Qt, and its pixel size is already in our unit.
    if (_font.pixelSize() > 0)
        return _font.pixelSize();
    return pointsFromQtPointSize(_font.pointSizeF());
}

Font Font::systemFont(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(qtPointSize(pointSize));
    return Font(font);
}

Font Font::systemFont(double pointSize, QFont::Weight weight)
{
    Font font = systemFont(pointSize);
    font._font.setWeight(weight);
    return font;
}

Font Font::boldSystemFont(double pointSize)
{
    Font font = systemFont(pointSize);
    font._font.setBold(true);
    return font;
}

Font Font::named(const std::string& family, double pointSize)
{
    QFont font(QString::fromStdString(family));
    font.setPointSizeF(qtPointSize(pointSize));
    return Font(font);
}

} // namespace Kit
