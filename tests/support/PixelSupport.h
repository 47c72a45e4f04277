#pragma once
// Pixel checks on rendered pictures, and where the pictures are kept.

#include "support/TestPaths.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace KitTest {

// The pixel is the colour within `tolerance` on every channel (alpha included).
inline bool pixelIs(const QImage& image, int x, int y, QColor expected, int tolerance = 8)
{
    QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance && std::abs(c.alpha() - expected.alpha()) <= tolerance;
}

inline std::string describePixel(const QImage& image, int x, int y)
{
    QColor c = image.pixelColor(x, y);
    return "rgba(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) +
           "," + std::to_string(c.alpha()) + ") at " + std::to_string(x) + "," + std::to_string(y);
}

// The contrast ratio of two opaque colours, 1 to 21, from their relative
// luminance in sRGB (as accessibility guidelines measure it).
inline double contrastRatio(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Saves the picture as build/<name>.png for a person to look at; a name
// with folders ("pictures/...") makes them.
inline bool savePicture(const QImage& image, const std::string& name)
{
    QString path = QString::fromStdString(QuilloryTest::buildFolder() + "/" + name + ".png");
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path);
}

} // namespace KitTest
