#pragma once
// The background of the main window's title band: filled in the toolbar
// colour while its window is key and in the inactive colour otherwise, a
// hairline along its bottom edge, and a double click zooms the window as a
// title bar's does.

#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Core/NotificationCenter.h"

class ToolbarView : public BackgroundView {
    ZF_CLASS(ToolbarView)
public:
    explicit ToolbarView(const Kit::Rect& frame = {});

    // "toolbar-background" in the key window, else "toolbar-background-inactive".
    void updateFillColor();

    void viewWillMoveToWindow(Kit::Window* window) override;
    void viewDidMoveToWindow() override;
    void mouseDown(const Kit::Event& event) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    bool mouseDownCanMoveWindow() const override { return true; }

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Toolbar; }

private:
    Platform::NotificationObservation _becomeKeyObservation;
    Platform::NotificationObservation _resignKeyObservation;
};
