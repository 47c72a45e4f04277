/*
 * Keeps two positions in one row of swatches, the chosen one and the focused one, and draws,
 * hit-tests and describes the row from them. The static swatchRect is the single source of
 * geometry for painting, clicks, redisplay and accessibility frames. Mouse input changes the
 * choice during the press and reports it on release, while arrow keys move only the focus until
 * performClick turns it into a choice. The setters send no action; mouseUp and performClick do. In
 * popover mode the background is a separate view, placed in the superview once the picker enters a
 * window.
 */
#include "Controls/ColorPicker/ColorPicker.h"

#include "Controls/BaseViews/KeyViewLoop.h"
#include "Controls/ColorPicker/ColorPickerConstants.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/Value.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <QPainter>

#include <string>

using namespace Kit;

ZF_DEFINE_CLASS(ColorPicker, Kit::View)

static_assert(ColorPicker::colorCount == int(ColorPickerConstants::numberOfColors));

namespace {
Color swatchColor(int index)
{
    // A colour the palette lacks is drawn in mid grey.
    return ColorsManagerWrapper::colorForIndex(uint64_t(index)).value_or(Color{0.5, 0.5, 0.5, 1});
}

// A check mark in the middle of a swatch's square.
BezierPath swatchCheckmark(const Rect& square)
{
    BezierPath path;
    // The points below lie on a 20-unit grid scaled to the square, so a 20-point swatch has s = 1
    // and a 2-point line. y grows downwards here: the stroke goes down to the corner at 13.5 and
    // then up to 7.
    double x = square.minX(), y = square.minY(), s = square.width() / 20;
    path.moveTo({x + 5.5 * s, y + 10.5 * s});
    path.lineTo({x + 8.5 * s, y + 13.5 * s});
    path.lineTo({x + 14.5 * s, y + 7 * s});
    path.setLineWidth(2 * s);
    return path;
}
} // namespace

ColorPicker::ColorPicker(const Rect& frame) : View(frame)
{
    // The elements are made once and never replaced, so the pointers handed out later stay valid
    // as long as the picker lives.
    for (int i = 0; i < colorCount; ++i) {
        auto element = std::make_unique<AccessibilityElement>();
        element->setAccessibilityParent(this);
        element->setAccessibilityRole(AccessibilityRole::RadioButton);
        element->setAccessibilityLabel(u"Color " + QString::number(i).toStdU16String());
        element->setAccessibilityIndex(i);
        // Chooses the swatch without sending the picker's action.
        element->setAccessibilityCustomActions({{u"press", [this, i] {
                                                     // The bare this pointer makes no ownership cycle:
                                                     // the picker owns the element that holds this
                                                     // closure.
                                                     setSelectedIndex(i);
                                                     return true;
                                                 }}});
        _children.push_back(std::move(element));
    }
    // Runs after the loop because it indexes all the children.
    refreshAccessibilityChildren();
    setAccessibilityIdentifier(u"ColorPicker");
}

Rect ColorPicker::swatchRect(int index)
{
    // One step is 20 + 8 = 28 points, so swatch 2 starts at 8 + 28 * 2 = 64 and ends at 84.
    return {margin + (swatchSide + margin) * index, margin, swatchSide, swatchSide};
}

int ColorPicker::swatchIndexAt(Point point)
{
    // The whole square counts, corners outside the disc included. At x = 30 the point lies between
    // swatch 0, ending at 28, and swatch 1, starting at 36, and the result is -1.
    for (int i = 0; i < colorCount; ++i)
        if (pointInRect(point, swatchRect(i)))
            return i;
    return -1;
}

Size ColorPicker::intrinsicContentSize() const
{
    // Seven swatches give 8 + 28 * 7 = 204 by 36 points: a margin before the first swatch and one
    // after each.
    return {margin + (swatchSide + margin) * colorCount, swatchSide + 2 * margin};
}

void ColorPicker::setMode(Mode mode)
{
    // Popover mode has to be set before the picker enters its window, since viewDidMoveToWindow
    // reads the mode to decide whether to install the background.
    _mode = mode;
    setNeedsDisplay();
}

void ColorPicker::setSelectedIndex(int index)
{
    if (index == _selectedIndex)
        return;
    // Both squares are marked because the check mark leaves one and appears in the other. The
    // index is not range-checked, so callers must pass 0 to 6.
    setNeedsDisplayInRect(swatchRect(_selectedIndex));
    _selectedIndex = index;
    setFocusedIndex(index);
    setNeedsDisplayInRect(swatchRect(index));
    // The elements must carry the new state before the notification goes out, or a listener that
    // reads them at once would get the old choice.
    refreshAccessibilityChildren();
    postAccessibilityNotification(this, AccessibilityNotification::ValueChanged);
}

void ColorPicker::setFocusedIndex(int index)
{
    if (index == _focusedIndex)
        return;
    // The ring is drawn outside the swatch: redisplay the squares with room for it.
    setNeedsDisplayInRect(swatchRect(_focusedIndex).insetBy(-4, -4));
    // The old ring's area is marked above, while the index still points to it. Growing by 4 on
    // each side makes a 28-point square.
    _focusedIndex = index;
    setNeedsDisplayInRect(swatchRect(_focusedIndex).insetBy(-4, -4));
}

// ---- mouse and keys

void ColorPicker::selectSwatchUnder(const Event& event)
{
    // A gap gives -1 and leaves the choice as it was, so a drag across the row keeps the last
    // swatch touched.
    int index = swatchIndexAt(convertPointFromView(event.locationInWindow(), nullptr));
    if (index >= 0)
        setSelectedIndex(index);
}

void ColorPicker::mouseDown(const Event& event)
{
    // Takes the keyboard focus, so that the arrow keys work after a click.
    if (Window* w = window())
        w->makeFirstResponder(this);
    // Recorded before the press can change the choice. With 2 chosen, a press on 4 dragged to 5
    // sends one action on release; dragged back to 2 it sends none.
    _indexAtPress = _selectedIndex;
    selectSwatchUnder(event);
}

void ColorPicker::mouseDragged(const Event& event) { selectSwatchUnder(event); }

void ColorPicker::mouseUp(const Event&)
{
    // Only a press that changed the choice is reported: a release in a gap
    // or on the colour already chosen would commit nothing new.
    bool changed = _indexAtPress >= 0 && _selectedIndex != _indexAtPress;
    // Reset before the action is sent, so a release without a new press reports nothing.
    _indexAtPress = -1;
    if (changed && _action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

void ColorPicker::moveLeft()
{
    // Wraps from 0 to 6.
    setFocusedIndex(_focusedIndex - 1 < 0 ? colorCount - 1 : _focusedIndex - 1);
}

void ColorPicker::moveRight()
{
    // Wraps from 6 to 0.
    setFocusedIndex(_focusedIndex + 1 >= colorCount ? 0 : _focusedIndex + 1);
}

void ColorPicker::performClick()
{
    // The setter does not say whether it changed anything, so the old value is kept for
    // comparison.
    int before = _selectedIndex;
    setSelectedIndex(_focusedIndex);
    if (_selectedIndex != before && _action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

void ColorPicker::keyDown(const Event& event)
{
    switch (event.keyCode()) {
    case KeyCode::LeftArrow:
        moveLeft();
        break;
    case KeyCode::RightArrow:
        moveRight();
        break;
    case KeyCode::Space:
    case KeyCode::Return:
    case KeyCode::Enter:
        // Repeats of a held key are swallowed here and not passed on to the base class.
        if (!event.isARepeat())
            performClick();
        break;
    case KeyCode::Tab:
        selectKeyViewForTab(this, event);
        break;
    default:
        View::keyDown(event);
        break;
    }
}

// ---- drawing

void ColorPicker::drawFocusRingMask(GraphicsContext& context)
{
    context.setFillColor(swatchColor(_focusedIndex));
    BezierPath::oval(swatchRect(_focusedIndex)).fill(context);
}

void ColorPicker::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    // In popover mode nothing is painted here, and the background view behind shows through.
    if (_mode == Mode::standalone) {
        context.setFillColor(ColorPickerConstants::backgroundColor());
        double r = PopoverBackgroundView::cornerRadius;
        BezierPath::roundedRect(bounds(), r, r).fill(context);
    }
    for (int i = 0; i < colorCount; ++i) {
        Rect square = swatchRect(i);
        // A change of choice marks only two squares; the other swatches are skipped here.
        if (!rectsIntersect(square, dirtyRect))
            continue;
        BezierPath disc = BezierPath::oval(square);
        // Clips intersect, so without this save and its restore the next disc would be clipped to
        // its overlap with this one, which is empty.
        context.saveState();
        context.painter().setClipPath(disc.toQPainterPath(), Qt::IntersectClip);
        context.setFillColor(swatchColor(i));
        context.fillRect(square);
        if (i == _selectedIndex) {
            // The inner pair confines the overlay mode to the check mark, which blends white with
            // the disc colour already painted.
            context.saveState();
            context.painter().setCompositionMode(QPainter::CompositionMode_Overlay);
            context.setStrokeColor(Color{1, 1, 1, 1});
            swatchCheckmark(square).stroke(context);
            context.restoreState();
        } else {
            // Inside the clip, this smooths the disc's edge.
            disc.setLineWidth(ColorPickerConstants::lineWidth);
            context.setStrokeColor(swatchColor(i));
            disc.stroke(context);
        }
        context.restoreState();
    }
}

// ---- popover background

PopoverBackgroundView* ColorPicker::backgroundView()
{
    // Made on first use and then kept, so later showings reuse the same view.
    if (!_backgroundView)
        _backgroundView = ZFoundation::adopt(new PopoverBackgroundView);
    return _backgroundView.get();
}

void ColorPicker::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (_mode != Mode::popover)
        return;
    // The popover's frame view is the picker's superview; without a window
    // or a frame view there is nothing to paint.
    View* frameView = superview();
    if (!window() || !frameView)
        return;
    PopoverBackgroundView* background = backgroundView();
    // Set again on each entry into a window, since the frame view may differ in size or be another
    // one.
    background->setFrame(frameView->bounds());
    if (background->superview() != frameView) {
        // Beneath every other subview of the frame view.
        std::vector<ZFoundation::ObjPtr<View>> others = frameView->subviews();
        // The background is added last, then each of the others is added again and so moves in
        // front of it: A, B, background ends as background, A, B. The list was taken beforehand,
        // so it leaves out the background, and its strong references keep the views alive during
        // the move.
        frameView->addSubview(background);
        for (auto& other : others)
            frameView->addSubview(other.get());
    }
}

// ---- accessibility

std::u16string ColorPicker::accessibilityLabel() const
{
    return ZFoundation::adopt(ZFoundation::localizedStringForCString("AccessibilityColorPickerLabel"))->text();
}

ZFoundation::ObjPtr<ZFoundation::Object> ColorPicker::accessibilityValue() const
{
    return ZFoundation::adopt<ZFoundation::Object>(new ZFoundation::Value(int32_t(_selectedIndex)));
}

void ColorPicker::refreshAccessibilityChildren()
{
    for (int i = 0; i < colorCount; ++i) {
        AccessibilityElement* element = _children[size_t(i)].get();
        Rect square = swatchRect(i);
        element->setAccessibilityFrameInParentSpace(square);
        element->setAccessibilityFrame(Kit::accessibilityFrameInView(*this, square));
        // An empty rectangle at the swatch's centre goes through the same conversion as the frame,
        // and its origin is the activation point. For swatch 0 the centre is (18, 18) in the
        // picker.
        Rect centre = Kit::accessibilityFrameInView(*this, {square.midX(), square.midY(), 0, 0});
        element->setAccessibilityActivationPoint(centre.origin);
        element->setAccessibilityValue(i == _selectedIndex);
        element->setAccessibilitySelected(i == _selectedIndex);
        element->setAccessibilityIndex(i);
    }
}

std::vector<AccessibilityElement*> ColorPicker::accessibilityChildElements()
{
    // The converted frames depend on where the picker is now, so they are computed afresh for each
    // query. The picker keeps ownership of the returned elements.
    refreshAccessibilityChildren();
    std::vector<AccessibilityElement*> out;
    for (auto& child : _children)
        out.push_back(child.get());
    return out;
}

AccessibilityElement* ColorPicker::accessibilityHitTest(Point point)
{
    // Tests the squares in the picker's own coordinates, after the call has refreshed them.
    for (AccessibilityElement* child : accessibilityChildElements())
        if (pointInRect(point, child->accessibilityFrameInParentSpace()))
            return child;
    return nullptr;
}
