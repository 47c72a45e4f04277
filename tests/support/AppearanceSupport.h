#pragma once
// A light or a dark desktop for the length of a scope: the application's
// palette (which the system colours read) and the appearance (which the
// named colours follow), both put back at the end.

#include "Platform/Kit/Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <string>

namespace KitTest {

// The palette a light or a dark desktop theme sets.
inline QPalette desktopPalette(Kit::Appearance appearance)
{
    bool dark = appearance == Kit::Appearance::Dark;
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(50, 50, 50) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? QColor(240, 240, 240) : QColor(0, 0, 0));
    palette.setColor(QPalette::Button, dark ? QColor(60, 60, 60) : QColor(236, 236, 236));
    palette.setColor(QPalette::ButtonText, dark ? QColor(240, 240, 240) : QColor(0, 0, 0));
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    palette.setColor(QPalette::Text, dark ? QColor(240, 240, 240) : QColor(0, 0, 0));
    palette.setColor(QPalette::Disabled, QPalette::Text, dark ? QColor(130, 130, 130) : QColor(160, 160, 160));
    // The bevel and etch colours of a dark theme are dark too (disabled menu text is etched with Light).
    palette.setColor(QPalette::Light, dark ? QColor(72, 72, 72) : QColor(255, 255, 255));
    return palette;
}

class DesktopAppearance {
public:
    explicit DesktopAppearance(Kit::Appearance appearance)
    {
        Kit::Application::shared();
        _saved = QApplication::palette();
        QApplication::setPalette(desktopPalette(appearance));
        Kit::Application::shared()->setAppearance(appearance);
    }
    ~DesktopAppearance()
    {
        Kit::Application::shared()->setAppearance(std::nullopt);
        QApplication::setPalette(_saved);
    }
    DesktopAppearance(const DesktopAppearance&) = delete;
    DesktopAppearance& operator=(const DesktopAppearance&) = delete;

private:
    QPalette _saved;
};

inline const char* appearanceName(Kit::Appearance appearance)
{
    return appearance == Kit::Appearance::Dark ? "dark" : "light";
}

// For tests run once per appearance: INSTANTIATE_TEST_SUITE_P(LightAndDark, Suite,
// KitTest::lightAndDark(), KitTest::appearanceParamName).
inline auto lightAndDark()
{
    return ::testing::Values(Kit::Appearance::Light, Kit::Appearance::Dark);
}
inline std::string appearanceParamName(const ::testing::TestParamInfo<Kit::Appearance>& info)
{
    return info.param == Kit::Appearance::Dark ? "Dark" : "Light";
}

} // namespace KitTest
