// Thicknesses are the split view's own record, not read back from the
// frames, so a view that is hidden or mid-animation keeps its place.
#include "Platform/Kit/SplitView.h"

#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/Window.h"

#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(SplitView, View)

namespace {
// Animation keys are this prefix and an index: "_thickness.1" is the second arranged view.
// setSubviewCollapsed builds them and animatablePropertyForKey reads them back.
constexpr std::string_view thicknessKeyPrefix = "_thickness.";

std::string autosaveKey(const std::string& name)
{
    return "SplitViewFrames " + name;
}
} // namespace

SplitView::SplitView(const Rect& frame) : View(frame)
{
    // The tracking area brings the moves and exits that switch the resize cursor in mouseMoved and
    // mouseExited.
    addTrackingArea(ZFoundation::adopt(new TrackingArea({}, TrackingOption::InVisibleRect | TrackingOption::MouseMoved |
                                                                TrackingOption::MouseEnteredAndExited |
                                                                TrackingOption::ActiveAlways,
                                                        this))
                        .get());
}

void SplitView::setVertical(bool vertical)
{
    if (vertical == _vertical)
        return;
    // The recorded thicknesses stay as numbers and now count along the other axis; the layout then
    // fits them to the new length.
    _vertical = vertical;
    adjustSubviews();
}

void SplitView::setDividerThickness(double thickness)
{
    // At zero nothing is drawn, but dividerAt still adds its grab margin.
    _dividerThickness = std::max(0.0, thickness);
    adjustSubviews();
}

Color SplitView::dividerColor() const
{
    return Color::named("split-divider").value_or(Color(0, 0, 0, 0.15));
}

double SplitView::length() const
{
    return _vertical ? bounds().width() : bounds().height();
}

double SplitView::thicknessAlongAxis(const Rect& frame) const
{
    return _vertical ? frame.width() : frame.height();
}

void SplitView::addArrangedSubview(View* view)
{
    insertArrangedSubview(view, _views.size());
}

void SplitView::insertArrangedSubview(View* view, size_t index)
{
    // A view that is already arranged keeps its place; inserting it again does not move it.
    if (!view || indexOfArrangedSubview(view) >= 0)
        return;
    index = std::min(index, _views.size());
    Arranged arranged;
    arranged.thickness = thicknessAlongAxis(view->frame());
    arranged.expandedThickness = arranged.thickness;
    // _views and _arranged run in parallel: the same index means the same pane, so every insertion
    // and removal must change both.
    _views.insert(_views.begin() + long(index), view);
    _arranged.insert(_arranged.begin() + long(index), arranged);
    addSubview(view);
    // A record applies only when its number of panes matches, so each insertion tries again: a
    // record of three panes takes effect with the third view.
    if (!_autosaveRestored)
        restoreAutosave();
    adjustSubviews();
}

void SplitView::removeArrangedSubview(View* view)
{
    int index = indexOfArrangedSubview(view);
    if (index < 0)
        return;
    // Erasing the entry drops the split view's own reference, and the view is still needed for the
    // calls below.
    ObjPtr<View> keep(view);
    _views.erase(_views.begin() + index);
    _arranged.erase(_arranged.begin() + index);
    view->removeFromSuperview();
    adjustSubviews();
}

int SplitView::indexOfArrangedSubview(const View* view) const
{
    for (size_t i = 0; i < _views.size(); ++i)
        if (_views[i].get() == view)
            return int(i);
    return -1;
}

const SplitView::Arranged* SplitView::arrangedFor(const View* view) const
{
    // The pointer returned leads into _arranged and is good only until a view is inserted or
    // removed.
    int index = indexOfArrangedSubview(view);
    return index < 0 ? nullptr : &_arranged[size_t(index)];
}

SplitView::Arranged* SplitView::arrangedFor(const View* view)
{
    int index = indexOfArrangedSubview(view);
    return index < 0 ? nullptr : &_arranged[size_t(index)];
}

void SplitView::setThicknessLimits(View* view, double minimum, double maximum)
{
    if (Arranged* a = arrangedFor(view)) {
        a->minimum = std::max(0.0, minimum);
        // A maximum below the minimum is raised to it, so the limits stay in order for later
        // clamping.
        a->maximum = std::max(a->minimum, maximum);
        adjustSubviews();
    }
}

double SplitView::minimumThickness(const View* view) const
{
    const Arranged* a = arrangedFor(view);
    return a ? a->minimum : 0;
}

double SplitView::maximumThickness(const View* view) const
{
    const Arranged* a = arrangedFor(view);
    return a ? a->maximum : noLimit;
}

void SplitView::setHoldingPriority(View* view, float priority)
{
    // Takes effect at the next layout; nothing is moved here.
    if (Arranged* a = arrangedFor(view))
        a->priority = priority;
}

float SplitView::holdingPriority(const View* view) const
{
    const Arranged* a = arrangedFor(view);
    return a ? a->priority : defaultHoldingPriority;
}

void SplitView::setCanCollapse(View* view, bool canCollapse)
{
    // Forbidding collapse does not reopen a view that is collapsed now.
    if (Arranged* a = arrangedFor(view))
        a->canCollapse = canCollapse;
}

bool SplitView::canCollapse(const View* view) const
{
    const Arranged* a = arrangedFor(view);
    return a && a->canCollapse;
}

bool SplitView::isSubviewCollapsed(const View* view) const
{
    const Arranged* a = arrangedFor(view);
    return a && a->collapsed;
}

// ---- layout

void SplitView::adjustSubviews()
{
    // Fits the panes to the length in two passes: clamp each expanded pane to its limits, then
    // hand the difference out by priority. With length 300, a divider of 10 and panes of 100 and
    // 100, 290 is available, so the pane first in the order is offered the missing 90.
    size_t n = _views.size();
    // Before the split view has a size, the panes keep the thicknesses they came with.
    if (n == 0 || length() <= 0)
        return;
    // Dividers beside collapsed panes count too, as placeViews leaves room for them.
    double available = std::max(0.0, length() - _dividerThickness * double(n - 1));
    double used = 0;
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        Arranged& a = _arranged[i];
        // A collapsed pane takes no length and gets no share of the difference.
        if (a.collapsed)
            continue;
        a.thickness = std::clamp(a.thickness, a.minimum, std::max(a.minimum, a.maximum));
        used += a.thickness;
        order.push_back(i);
    }
    // Lowest priority first; of equals, the later view.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        if (_arranged[a].priority != _arranged[b].priority)
            return _arranged[a].priority < _arranged[b].priority;
        return a > b;
    });
    double delta = available - used;
    for (size_t i : order) {
        if (std::abs(delta) < 1e-9)
            break;
        Arranged& a = _arranged[i];
        // A pane takes what its limits allow and passes the rest on: at 100 with a maximum of 150
        // and 90 to give, it takes 50 and leaves 40 for the next. A negative difference shrinks
        // panes the same way, down to their minimums.
        double wanted = std::clamp(a.thickness + delta, a.minimum, std::max(a.minimum, a.maximum));
        delta -= wanted - a.thickness;
        a.thickness = wanted;
    }
    // Limits that cannot all be met: the first view in the order fills the rest.
    if (std::abs(delta) >= 1e-9 && !order.empty()) {
        // This pane may end up outside its own limits, though not below zero.
        Arranged& a = _arranged[order.front()];
        a.thickness = std::max(0.0, a.thickness + delta);
    }
    placeViews();
}

void SplitView::placeViews()
{
    Rect b = bounds();
    double position = 0;
    for (size_t i = 0; i < _views.size(); ++i) {
        View* view = _views[i].get();
        const Arranged& a = _arranged[i];
        // A collapsed pane is hidden at zero thickness, but the position still moves on by a
        // divider, so its divider can be dragged to reopen it.
        double t = a.collapsed ? 0 : a.thickness;
        Rect frame = _vertical ? Rect{b.minX() + position, b.minY(), t, b.height()}
                               : Rect{b.minX(), b.minY() + position, b.width(), t};
        view->setHidden(a.collapsed);
        view->setFrame(frame);
        position += t + _dividerThickness;
    }
    setNeedsDisplay();
    // Runs after every placement, so also for each step of a drag or an animation.
    if (_didResize)
        _didResize();
}

void SplitView::resizeSubviewsWithOldSize(Size)
{
    // The old size is not needed, since the recorded thicknesses already tell how the panes stood.
    adjustSubviews();
}

void SplitView::layout()
{
    adjustSubviews();
}

// ---- dividers

double SplitView::positionOfDivider(size_t index) const
{
    // Adds the panes up to and including `index` and the dividers before it. With panes of 100 and
    // 80 and dividers of 10, divider 1 starts at 100 + 10 + 80 = 190.
    double position = 0;
    for (size_t i = 0; i <= index && i < _arranged.size(); ++i)
        position += (_arranged[i].collapsed ? 0 : _arranged[i].thickness) + (i < index ? _dividerThickness : 0);
    return position;
}

Rect SplitView::dividerRect(size_t index) const
{
    Rect b = bounds();
    double p = positionOfDivider(index);
    return _vertical ? Rect{b.minX() + p, b.minY(), _dividerThickness, b.height()}
                     : Rect{b.minX(), b.minY() + p, b.width(), _dividerThickness};
}

int SplitView::dividerAt(Point point) const
{
    // The last pane has no divider after it. Writing i + 1 keeps the unsigned comparison right
    // when there are no views.
    for (size_t i = 0; i + 1 < _views.size(); ++i) {
        Rect r = dividerRect(i);
        // Widened only along the axis, to make a thin divider easier to grab; where two such areas
        // overlap, the earlier divider wins.
        Rect grab = _vertical ? r.insetBy(-dividerGrabMargin, 0) : r.insetBy(0, -dividerGrabMargin);
        if (mouseInRect(point, grab, true))
            return int(i);
    }
    return -1;
}

void SplitView::setPosition(double position, size_t dividerIndex)
{
    // Only the two panes beside the divider change, and their sum stays the same, so the rest of
    // the layout does not move.
    if (dividerIndex + 1 >= _views.size())
        return;
    Arranged& first = _arranged[dividerIndex];
    Arranged& second = _arranged[dividerIndex + 1];
    // The leading edge of the first pane; measured from it, the wanted position is that pane's
    // thickness.
    double start = positionOfDivider(dividerIndex) - (first.collapsed ? 0 : first.thickness);
    double total = (first.collapsed ? 0 : first.thickness) + (second.collapsed ? 0 : second.thickness);
    double wanted = position - start;
    // A drag far enough past a collapsible view's minimum collapses it.
    if (first.canCollapse && wanted < first.minimum / 2) {
        // With a minimum of 100 the pane collapses below 50 and stays at 100 from there up. Once
        // collapsed, further drag events must not overwrite the remembered thickness with 0.
        if (!first.collapsed) {
            first.expandedThickness = first.thickness;
            first.collapsed = true;
            first.thickness = 0;
            second.thickness = total;
        }
        placeViews();
        return;
    }
    if (second.canCollapse && total - wanted < second.minimum / 2) {
        if (!second.collapsed) {
            second.expandedThickness = second.thickness;
            second.collapsed = true;
            second.thickness = 0;
            first.thickness = total;
        }
        placeViews();
        return;
    }
    // Reached when neither pane is to collapse, so dragging back past the halfway point reopens a
    // collapsed one.
    first.collapsed = second.collapsed = false;
    // The second pane's limits also bound the first. With a total of 300 and a second pane between
    // 60 and 220, the first must lie between 80 and 240, narrowed further by its own limits.
    double low = std::max(first.minimum, total - second.maximum);
    double high = std::min(first.maximum, total - second.minimum);
    // If no division meets both panes' limits, the first gets its minimum; the next line then
    // keeps either pane from going negative.
    double t = high < low ? first.minimum : std::clamp(wanted, low, high);
    t = std::clamp(t, 0.0, total);
    first.thickness = t;
    second.thickness = total - t;
    placeViews();
}

// ---- collapsing

void SplitView::setThicknessOf(size_t index, double thickness)
{
    if (index >= _arranged.size())
        return;
    Arranged& a = _arranged[index];
    a.thickness = std::max(0.0, thickness);
    // The others make room; the animated view keeps the value it was given.
    float priority = a.priority;
    // The highest priority puts this pane at the end of the order, so the others absorb the
    // difference first.
    a.priority = std::numeric_limits<float>::max();
    double minimum = a.minimum, maximum = a.maximum;
    // Equal limits pin the pane: its real minimum would stop an animation from passing through
    // smaller values on the way to or from 0. The real limits are put back after the layout.
    a.minimum = a.maximum = a.thickness;
    adjustSubviews();
    a.priority = priority;
    a.minimum = minimum;
    a.maximum = maximum;
}

void SplitView::setSubviewCollapsed(View* view, bool collapsed, bool animated, std::function<void()> completion)
{
    int index = indexOfArrangedSubview(view);
    // An unknown view or one already in the wanted state needs no work, but the completion still
    // runs, so callers can rely on it.
    if (index < 0 || _arranged[size_t(index)].collapsed == collapsed) {
        if (completion)
            completion();
        return;
    }
    size_t i = size_t(index);
    Arranged& a = _arranged[i];
    // The thickness to return to, brought within limits that may have changed since the pane
    // collapsed.
    double expanded = std::clamp(a.collapsed ? a.expandedThickness : a.thickness, a.minimum,
                                 std::max(a.minimum, a.maximum));
    // Keeps the split view alive until the animation has finished and `finish` has run.
    ObjPtr<SplitView> keep(this);
    auto finish = [keep, i, collapsed, expanded, completion] {
        // Views may have been removed during the animation, so the index is checked again.
        if (i < keep->_arranged.size()) {
            Arranged& done = keep->_arranged[i];
            // An animated collapse sets the flag only here; until then the pane counts as expanded
            // and stays visible while it shrinks.
            done.collapsed = collapsed;
            done.thickness = collapsed ? 0 : expanded;
            keep->adjustSubviews();
            keep->saveAutosave();
        }
        if (completion)
            completion();
    };
    if (collapsed)
        a.expandedThickness = a.thickness;
    // Without a duration the final state is applied at once, and the completion runs before this
    // method returns.
    if (!animated || AnimationContext::current().duration() <= 0) {
        finish();
        return;
    }
    if (!collapsed) {
        // Grows from nothing while shown.
        a.collapsed = false;
        a.thickness = 0;
        // Lays out with the pane at zero and no longer hidden, so the growth starts from there.
        // The flag has to be cleared first, as the layout skips collapsed panes.
        setThicknessOf(i, 0);
    }
    const AnimationContext& outer = AnimationContext::current();
    // Taken from the caller's context and set on the new group's, so the animation follows the
    // caller's duration and timing.
    double duration = outer.duration();
    TimingFunction timing = outer.timingFunction();
    std::string key = std::string(thicknessKeyPrefix) + std::to_string(i);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(duration);
            context.setTimingFunction(timing);
            animator(this).setValue(key, collapsed ? 0.0 : expanded);
        },
        finish);
}

std::optional<AnimatableProperty> SplitView::animatablePropertyForKey(std::string_view key)
{
    if (key.substr(0, thicknessKeyPrefix.size()) == thicknessKeyPrefix) {
        size_t index = 0;
        std::string_view digits = key.substr(thicknessKeyPrefix.size());
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The rest of the key must be entirely a number within range: with two panes
        // "_thickness.1" matches, while "_thickness.1x" and "_thickness.2" go on to View.
        if (error == std::errc() && end == digits.data() + digits.size() && index < _arranged.size())
            return AnimatableProperty::number([this, index] { return _arranged[index].thickness; },
                                              [this, index](double t) { setThicknessOf(index, t); });
    }
    return View::animatablePropertyForKey(key);
}

// ---- events and drawing

View* SplitView::hitTest(Point pointInSuperview)
{
    if (isHidden() || !mouseInRect(pointInSuperview, frame(), superview() && superview()->isFlipped()))
        return nullptr;
    // Dividers come before the subviews because their grab margin reaches over the neighbouring
    // panes, which would otherwise take the click.
    if (dividerAt(mappingToSuperview().invert(pointInSuperview)) >= 0)
        return this;
    return View::hitTest(pointInSuperview);
}

void SplitView::mouseDown(const Event& event)
{
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    _draggedDivider = dividerAt(p);
    if (_draggedDivider < 0)
        return;
    double along = _vertical ? p.x : p.y;
    // Remembers where on the divider the press fell. Pressed at 203 with the divider at 200, the
    // offset is 3, so a drag to 253 puts it at 250 instead of making it jump.
    _dragOffset = along - positionOfDivider(size_t(_draggedDivider));
}

void SplitView::mouseDragged(const Event& event)
{
    if (_draggedDivider < 0)
        return;
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    setPosition((_vertical ? p.x : p.y) - _dragOffset, size_t(_draggedDivider));
}

void SplitView::mouseUp(const Event& event)
{
    if (_draggedDivider < 0)
        return;
    // Applies the release point before the layout is saved. The drag must be cleared before
    // mouseMoved, which ignores events during one.
    mouseDragged(event);
    _draggedDivider = -1;
    saveAutosave();
    mouseMoved(event);
}

void SplitView::mouseMoved(const Event& event)
{
    if (_draggedDivider < 0)
        showResizeCursor(dividerAt(convertPointFromView(event.locationInWindow(), nullptr)) >= 0);
}

void SplitView::mouseExited(const Event&)
{
    // The pointer may leave the view in mid-drag; the cursor then stays until mouseUp looks at it
    // again.
    if (_draggedDivider < 0)
        showResizeCursor(false);
}

void SplitView::showResizeCursor(bool show)
{
    // Acts only on a change, and leaves the flag alone without a window, so it keeps matching the
    // cursor last set.
    if (show == _resizeCursorShown || !window())
        return;
    _resizeCursorShown = show;
    if (show)
        window()->host()->setCursor(_vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        window()->host()->unsetCursor();
}

void SplitView::drawRect(GraphicsContext& context, const Rect&)
{
    if (_dividerThickness <= 0)
        return;
    context.setFillColor(dividerColor());
    for (size_t i = 0; i + 1 < _views.size(); ++i)
        context.fillRect(dividerRect(i));
}

// ---- autosave

void SplitView::setAutosaveName(const std::string& name)
{
    _autosaveName = name;
    // A new name may have its own record, so restoring is allowed again. If the record does not
    // fit yet, later insertions retry.
    _autosaveRestored = false;
    restoreAutosave();
}

// "thickness collapsed" per arranged view, separated by commas.
void SplitView::saveAutosave() const
{
    if (_autosaveName.empty())
        return;
    std::string text;
    for (const Arranged& a : _arranged) {
        char item[64];
        // A collapsed pane is saved with the thickness it reopens to: one pane of 200 and a
        // collapsed one that was 150 give "200 0,150 1".
        std::snprintf(item, sizeof item, "%s%g %d", text.empty() ? "" : ",",
                      a.collapsed ? a.expandedThickness : a.thickness, a.collapsed ? 1 : 0);
        text += item;
    }
    Platform::UserDefaults::standard().setString(autosaveKey(_autosaveName), text);
}

void SplitView::restoreAutosave()
{
    if (_autosaveName.empty())
        return;
    auto text = Platform::UserDefaults::standard().stringForKey(autosaveKey(_autosaveName));
    if (!text)
        return;
    std::vector<std::pair<double, bool>> stored;
    std::stringstream items(*text);
    std::string item;
    while (std::getline(items, item, ',')) {
        double thickness;
        int collapsed;
        // One malformed item rejects the whole record before any pane is touched. The negated
        // comparison also turns away NaN, which `thickness < 0` would let through.
        if (std::sscanf(item.c_str(), "%lf %d", &thickness, &collapsed) != 2 || !(thickness >= 0))
            return;
        stored.emplace_back(thickness, collapsed != 0);
    }
    // A record for another arrangement is not ours to apply.
    if (stored.size() != _arranged.size())
        return;
    for (size_t i = 0; i < stored.size(); ++i) {
        Arranged& a = _arranged[i];
        double t = std::clamp(stored[i].first, a.minimum, std::max(a.minimum, a.maximum));
        // A pane that may not collapse at this moment is shown at its stored thickness instead.
        bool collapsed = stored[i].second && a.canCollapse;
        a.collapsed = collapsed;
        a.thickness = collapsed ? 0 : t;
        a.expandedThickness = t;
    }
    // Later insertions no longer reapply the record over what the user has changed since.
    _autosaveRestored = true;
    // The stored thicknesses may come from another window size, so they are fitted to the present
    // length.
    adjustSubviews();
}

} // namespace Kit
