#pragma once
// The one tooltip bubble of all linking knobs: 250 by 75 points, 3 points
// above the knob, inside the knob's window by 5 points at either side. A
// click shows it rising 20 points into place as it fades in (0.25 s), after
// which its illustration runs; 4 seconds after the click it rises 40 points
// more as it fades out (0.15 s). A click while it shows or fades is ignored.

#include "Controls/BaseViews/OverlayWindow.h"
#include "Controls/LinkerOutletView/LinkingOutletTooltipView.h"
#include "Platform/Core/RunLoop.h"

class LinkerOutletView;

class LinkerOutletTooltip {
public:
    static constexpr double width = 250;
    static constexpr double height = 75;
    static constexpr double fadeInDuration = 0.25;
    static constexpr double fadeOutDuration = 0.15;
    static constexpr double hideDelay = 4.0;

    // In the knob's window coordinates (y up); zero when it is in no window.
    static Kit::Rect tooltipFrame(const Kit::View* knob);
    static void show(LinkerOutletView* knob);
    static void hide(LinkerOutletView* knob);

    // Null until the first showing.
    static OverlayWindow* window();
    static LinkingOutletTooltipView* tooltipView();
    static bool isHidePending();

private:
    static OverlayWindow* makeTooltipWindow(const Kit::Rect& frame);
};
