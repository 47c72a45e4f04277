#pragma once
// The spinning indicator the graph tab shows while a layout runs long:
// twelve spokes, the brightest one stepping round twelve times a second
// while the indicator shows.

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/View.h"

class GraphActivityIndicator : public Kit::View {
    ZF_CLASS(GraphActivityIndicator)
public:
    static constexpr int spokes = 12;

    explicit GraphActivityIndicator(const Kit::Rect& frame = {});
    ~GraphActivityIndicator() override;

    bool isSpinning() const { return _timer != 0; }
    int step() const { return _step; }
    // Spins while shown in a window.
    void viewDidMoveToWindow() override { follow(); }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::StaticText; }
    std::u16string accessibilityLabel() const override { return u"Laying out the graph"; }

private:
    void follow();

    Platform::RunLoop::TimerID _timer = 0;
    int _step = 0;
};
