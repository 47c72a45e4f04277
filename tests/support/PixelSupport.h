#pragma once
// Pixel checks on rendered pictures, and where the pictures are kept.

#include "support/TestPaths.h"

#include <QColor>
#include <QImage>
#include <QString>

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

// Saves the picture as build/<name>.png for a person to look at.
inline bool savePicture(const QImage& image, const std::string& name)
{
    return image.save(QString::fromStdString(QuilloryTest::buildFolder() + "/" + name + ".png"));
}

} // namespace KitTest
