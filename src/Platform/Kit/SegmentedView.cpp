/*
 * Shows a row of equally wide labelled segments with at most one selected, where -1 means none.
 * Setting the selection in code is silent; the mouse and the arrow keys go through selectByUser,
 * which also sends the action. A click counts only when press and release fall in the same
 * segment. Labels, font and segment count feed the intrinsic size, so changing them invalidates
 * it.
 */
#include "Platform/Kit/SegmentedView.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/SystemColor.h"

#include <QFontMetricsF>

#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(SegmentedView, View)

SegmentedView::SegmentedView(const Rect& frame) : View(frame) {}

void SegmentedView::setSegmentCount(int count)
{
    // A negative count is treated as 0. A selection beyond the new end is dropped, not moved:
    // going from three segments to two with segment 2 selected leaves none selected.
    _labels.resize(size_t(std::max(0, count)));
    if (_selected >= count)
        _selected = -1;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

const std::u16string& SegmentedView::labelForSegment(int segment) const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const std::u16string none;
    return segment >= 0 && segment < segmentCount() ? _labels[size_t(segment)] : none;
}

void SegmentedView::setLabel(const std::u16string& label, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    _labels[size_t(segment)] = label;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void SegmentedView::setSelectedSegment(int segment)
{
    _selected = segment >= 0 && segment < segmentCount() ? segment : -1;
    setNeedsDisplay();
}

void SegmentedView::setEnabled(bool enabled)
{
    _enabled = enabled;
    setNeedsDisplay();
}

void SegmentedView::setFont(const Font& font)
{
    _font = font;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

int SegmentedView::segmentAtPoint(Point point) const
{
    Rect b = bounds();
    if (segmentCount() == 0 || !pointInRect(point, b))
        return -1;
    // In a view 300 wide with three segments, x = 150 gives 150 / 100, so segment 1. The clamp
    // keeps a point at the far edge, or a rounding error, within the last segment.
    int segment = int(std::floor((point.x - b.minX()) / (b.width() / segmentCount())));
    return std::clamp(segment, 0, segmentCount() - 1);
}

Rect SegmentedView::rectOfSegment(int segment) const
{
    Rect b = bounds();
    double w = segmentCount() ? b.width() / segmentCount() : 0;
    return {b.minX() + segment * w, b.minY(), w, b.height()};
}

void SegmentedView::selectByUser(int segment)
{
    // Choosing the selected segment again sends nothing.
    if (segment < 0 || segment == _selected)
        return;
    // The selection changes before the action goes out, so the receiver reads the new one from the
    // sender.
    setSelectedSegment(segment);
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

void SegmentedView::mouseDown(const Event& event)
{
    // A press while disabled stores -1, which no release can match, even if the view is enabled in
    // between.
    _pressed = _enabled ? segmentAtPoint(convertPointFromView(event.locationInWindow(), nullptr)) : -1;
}

void SegmentedView::mouseUp(const Event& event)
{
    int segment = segmentAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    int pressed = _pressed;
    // Cleared before selectByUser, so the press is already over when the action runs.
    _pressed = -1;
    if (_enabled && segment >= 0 && segment == pressed)
        selectByUser(segment);
}

void SegmentedView::keyDown(const Event& event)
{
    int step = event.keyCode() == KeyCode::LeftArrow ? -1 : event.keyCode() == KeyCode::RightArrow ? 1 : 0;
    if (!step || !_enabled || segmentCount() == 0) {
        View::keyDown(event);
        return;
    }
    // With nothing selected, the start lies just outside the row: of three segments, Right goes
    // from -1 to 0 and Left from 3 to 2. There is no wrapping; at either end the key is consumed
    // without a change.
    int from = _selected < 0 ? (step > 0 ? -1 : segmentCount()) : _selected;
    int to = from + step;
    if (to >= 0 && to < segmentCount())
        selectByUser(to);
}

Size SegmentedView::intrinsicContentSize() const
{
    QFontMetricsF metrics(_font.qFont());
    double widest = 0;
    for (const auto& label : _labels)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdU16String(label)));
    // The widest label sets the width of every segment: 40 points and three segments give (40 +
    // 16) * 3 = 168.
    return {std::ceil((widest + 16) * segmentCount()), 22};
}

void SegmentedView::drawSegmentContents(GraphicsContext& context)
{
    QFontMetricsF metrics(_font.qFont());
    TextAttributes attributes;
    attributes.foreground = _enabled ? SystemColor::controlText() : SystemColor::disabledControlText();
    for (int i = 0; i < segmentCount(); ++i) {
        const std::u16string& label = _labels[size_t(i)];
        if (label.empty())
            continue;
        Rect segment = rectOfSegment(i);
        // A label wider than its segment gets a box cut to about the segment's width. A label 40
        // wide in a segment from 0 to 100 gets a box starting at 30.
        double width = std::min(segment.width(), std::ceil(metrics.horizontalAdvance(QString::fromStdU16String(label))));
        double height = std::ceil(metrics.height());
        Rect box{segment.midX() - width / 2, segment.midY() - height / 2, width + 1, height};
        drawAttributedString(context, AttributedString(label, _font, attributes), box);
    }
}

void SegmentedView::drawRect(GraphicsContext& context, const Rect&)
{
    // The half-point inset leaves room inside the bounds for the outer half of a one-point stroke.
    BezierPath outline = BezierPath::roundedRect(bounds().insetBy(0.5, 0.5), 4, 4);
    context.setFillColor(SystemColor::controlBackground());
    outline.fill(context);
    if (_selected >= 0) {
        context.setFillColor(Color(0, 0, 0, 0.12));
        context.fillRect(rectOfSegment(_selected));
    }
    context.setStrokeColor(SystemColor::disabledControlText());
    outline.stroke(context);
    // Drawn last so the selection shade lies under the labels.
    drawSegmentContents(context);
}

} // namespace Kit
