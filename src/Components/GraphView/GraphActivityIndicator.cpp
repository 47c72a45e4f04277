/*
 * Runs a repeating main-loop timer for as long as the view is visible in a window, and draws a
 * ring of spokes whose brightness depends on a step counter. Visibility changes and window moves
 * both lead to follow(), which starts or stops the timer. Each tick advances the step and asks for
 * a redraw, and drawRect() reads the step.
 */
#include "Components/GraphView/GraphActivityIndicator.h"

#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <cmath>

ZF_DEFINE_CLASS(GraphActivityIndicator, Kit::View)

GraphActivityIndicator::GraphActivityIndicator(const Kit::Rect& frame) : Kit::View(frame)
{
    addChangeObserver([](Kit::View* view, Change change) {
        if (change == Change::Hidden)
            static_cast<GraphActivityIndicator*>(view)->follow();
    });
}

GraphActivityIndicator::~GraphActivityIndicator()
{
    // The tick function captures this, so the timer must be gone before the object is.
    if (_timer)
        Platform::RunLoop::main()->removeTimer(_timer);
}

void GraphActivityIndicator::follow()
{
    const bool shown = window() && !isHiddenOrHasHiddenAncestor();
    if (shown && !_timer) {
        // The timer holds no reference: it goes with the view.
        _timer = Platform::RunLoop::main()->addTimer(1.0 / spokes, 1.0 / spokes, [this] {
            _step = (_step + 1) % spokes;
            setNeedsDisplay();
        });
    } else if (!shown && _timer) {
        Platform::RunLoop::main()->removeTimer(_timer);
        _timer = 0;
    }
}

void GraphActivityIndicator::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    const Kit::Rect box = bounds();
    const double radius = std::min(box.width(), box.height()) / 2;
    const Kit::Point centre{box.midX(), box.midY()};
    const Kit::Color ink = Kit::SystemColor::secondaryLabel();
    for (int i = 0; i < spokes; ++i) {
        const double angle = 2 * M_PI * i / spokes;
        // The spokes fade behind the brightest one.
        const int behind = (_step - i + spokes) % spokes;
        // Adding spokes before the remainder keeps it from going negative. At step 2, spoke 2 gets
        // 0 and alpha 1, spoke 1 gets 1 and 0.9375, and spoke 3 gets 11 and 0.3125.
        context.setStrokeColor(ink.withAlphaComponent(1.0 - 0.75 * behind / spokes));
        Kit::BezierPath spoke;
        spoke.moveTo({centre.x + std::cos(angle) * radius * 0.45, centre.y + std::sin(angle) * radius * 0.45});
        spoke.lineTo({centre.x + std::cos(angle) * radius * 0.9, centre.y + std::sin(angle) * radius * 0.9});
        spoke.setLineWidth(std::max(1.5, radius / 7));
        spoke.stroke(context);
    }
}
