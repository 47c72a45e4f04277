/*
 * Supplies control colours in two ways. Those for control backgrounds and control text are read
 * from Qt's palette on each call and hold one value, so a caller that keeps one must ask again
 * after the palette changes. The others are fixed pairs, the light value first and the dark one
 * second.
 */
#include "Platform/Kit/SystemColor.h"

#include "Platform/Kit/Application.h"

#include <QApplication>
#include <QPalette>

namespace Kit::SystemColor {

namespace {
Color fromPalette(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    // The result is not used; the shared application is asked for before the palette is read.
    Application::shared();
    QColor c = QApplication::palette().color(group, role);
    return Color(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}
} // namespace

Color controlBackground()
{
    return fromPalette(QPalette::Active, QPalette::Base);
}

Color controlText()
{
    return fromPalette(QPalette::Active, QPalette::Text);
}

Color disabledControlText()
{
    return fromPalette(QPalette::Disabled, QPalette::Text);
}

Color label()
{
    return Color(RGBA{0, 0, 0, 0.85}, RGBA{1, 1, 1, 0.85});
}

Color secondaryLabel()
{
    // Differs from label only in its lower alpha: 0.5 and 0.55 against 0.85.
    return Color(RGBA{0, 0, 0, 0.5}, RGBA{1, 1, 1, 0.55});
}

Color red()
{
    return Color({1, 0.231, 0.188, 1}, {1, 0.271, 0.227, 1});
}

Color link()
{
    return Color({0, 0.408, 0.855, 1}, {0.255, 0.612, 1, 1});
}

Color separator()
{
    return Color(RGBA{0, 0, 0, 0.1}, RGBA{1, 1, 1, 0.1});
}

Color selectedMenuItemText()
{
    return Color({1, 1, 1, 1}, {1, 1, 1, 1});
}

Color selectedContentBackground()
{
    return Color({0, 0.392, 0.882, 1}, {0, 0.349, 0.816, 1});
}

Color unemphasizedSelectedContentBackground()
{
    return Color({0.863, 0.863, 0.863, 1}, {0.275, 0.275, 0.275, 1});
}

} // namespace Kit::SystemColor
