#pragma once
// The illustration inside the linking knob's tooltip: two mock tasks, and a
// link line that grows from the left task's knob to the right task over about
// three seconds (101 steps of 0.03 seconds), fast at first and slowing down.
// The outer tenth on either side fades out.

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/View.h"

class LinkingOutletTooltipView : public Kit::View {
    ZF_CLASS(LinkingOutletTooltipView)
public:
    static constexpr double stepInterval = 0.03;
    static constexpr double stepSize = 0.01;

    explicit LinkingOutletTooltipView(const Kit::Rect& frame = {});

    bool isFlipped() const override { return true; }
    double progress() const { return _progress; }
    // Back to 0 and running.
    void startAnimation();
    // Stops the steps and goes back to 0.
    void resetAnimation();
    void advanceProgress();
    bool isAnimating() const { return _timer != 0; }

    // Where the pieces lie for the view's size and the progress.
    struct Geometry {
        Kit::Rect leftTask, rightTask, outlet;
        Kit::Point start, target, end;
        bool endInsideTarget;
    };
    Geometry geometry() const;

    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    bool hasContentMask() const override { return true; }
    void drawContentMask(Kit::GraphicsContext& context) const override;

protected:
    ~LinkingOutletTooltipView() override;

private:
    void stopTimer();

    double _progress = 0;
    Platform::RunLoop::TimerID _timer = 0;
};
