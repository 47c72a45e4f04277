// Drawing: the outline is stroked 2 points wide inside a clip to itself, so
// 1 point shows. Each inner segment that is not selected gets a rectangle
// reaching 10 points past the top and bottom, so that only its two
// vertical edges, the separators, show inside the clip.
#include "Controls/SegmentedControl/SegmentedControl.h"

#include "Platform/Kit/Workspace.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <QPainter>

using namespace Kit;

ZF_DEFINE_CLASS(SegmentedControl, Kit::SegmentedView)

namespace {
Color assetColor(const char* name, const Color& fallback)
{
    // A colour asset that is not found gives the built-in fallback, so drawing has a colour either
    // way.
    return Color::named(name).value_or(fallback);
}
Color disabledControlColor()
{
    return assetColor("control-disabled", Color(0.706, 0.706, 0.725, 1));
}
} // namespace

SegmentedControl::SegmentedControl(const Rect& frame) : Kit::SegmentedView(frame)
{
    // The handler holds a bare pointer to the control, so the observation must not outlive it;
    // being a member ties the two lifetimes together.
    _displayOptionsObservation.observe(AccessibilityDisplayOptionsDidChangeNotification, nullptr,
                                       [this](const std::string&, const void*) { accessibilityDisplayOptionsChanged(); });
}

bool SegmentedControl::isActive() const
{
    return isEnabled() && window() && window()->isKeyWindow();
}

Size SegmentedControl::intrinsicContentSize() const
{
    return {Kit::SegmentedView::intrinsicContentSize().width, 28};
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect&)
{
    Rect b = bounds();
    bool active = isActive();
    BezierPath outline = BezierPath::roundedRect(b, 5, 5);
    context.saveState();
    context.painter().setClipPath(outline.toQPainterPath(), Qt::IntersectClip);
    outline.setLineWidth(2);
    context.setStrokeColor(active ? assetColor("segmented-control-stroke", Color(0.78, 0.78, 0.8, 1))
                                  : disabledControlColor());
    outline.stroke(context);

    int count = segmentCount();
    double w = count > 0 ? b.width() / count : 0;
    // The outer segments are skipped because their neighbours' edges already mark the borders: of
    // four segments, 1 and 2 draw the lines at w, 2w and 3w. With 1 selected, the edge of the fill
    // marks w instead.
    for (int i = 1; i <= count - 2; ++i) {
        if (i == selectedSegment())
            continue;
        Rect separators = Rect{i * w, 0, w, b.height()}.integral();
        // integral() leaves the edges on whole points; moving them out by half a point lets a
        // one-point line fill a whole column. A segment from 50 to 100 gets edges at 49.5 and
        // 100.5.
        separators = {separators.minX() - 0.5, separators.minY() - 10, separators.width() + 1, separators.height() + 20};
        BezierPath::rect(separators).stroke(context);
    }
    if (count > 0) {
        context.setFillColor(active ? assetColor("selection-normal", Color(0.18, 0.45, 0.82, 1)) : disabledControlColor());
        // An index of -1 puts this rectangle left of the clip, so nothing is filled.
        context.fillRect(Rect{selectedSegment() * w, 0, w, b.height()}.integral());
    }
    if (Workspace::shared().accessibilityDisplayShouldIncreaseContrast()) {
        context.setStrokeColor(active ? Color(0, 0, 0, 1) : Color(0.6744348, 0.6745530, 0.6744274, 1));
        // Stroked again after the fill, which covers part of the outline at the selected segment;
        // the width of 2 still applies.
        outline.stroke(context);
    }
    // Lifts the clip first, so that the outline does not cut the segment contents.
    context.restoreState();
    drawSegmentContents(context);
}
