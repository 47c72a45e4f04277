// Drawing touches only the links whose bounds meet the dirty rectangle,
// one stroke colour per group; a change of the hovered or selected link
// redraws only the two links concerned, and a reload of the links or a
// new tiling of the rows only the links that differ from those marked
// last. Every change of the selected link, whoever makes it (a click, the
// controller, the model after a reload), goes through
// setSelectedConnection, which tells the delegate and moves the invert
// button.
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"

#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/ListView/TaskConnectionsView/ConnectionLayoutAccessibilityElement.h"
#include "Components/ListView/TaskLinksViewConstants.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Layout/BezierPathExtensions.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/TableView.h"
#include "Platform/Kit/TimingFunction.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

// Shows the link lanes and turns mouse, keyboard and menu input into selections and delegate
// commands. The view owns the model and is also its environment, so the model calls back into it
// for row frames, selection and redraws. New links are only flagged at first; the next layout
// compares them with the marked list, once a reload has given them paths. Selection has to precede
// focus, because the view refuses to become first responder without a selected link. During an
// inversion, one link is taken out of normal drawing and drawn from the animated progress instead.
ZF_DEFINE_CLASS(TaskLinksView, Kit::View)

namespace {

constexpr const char* kInvertingProgressKey = "_invertingSelectedEdgeProgress";
constexpr double kArrowAngle = M_PI / 2;

// Two empty references count as the same, and so do two objects for an equal link, which is what a
// reload produces.
bool sameLink(const ConnectionLayoutRef& a, const ConnectionLayoutRef& b)
{
    return a == b || (a && b && *a == *b);
}

// Tasks are compared with isEqual, so a different wrapper object for the same task still matches.
// A link without an edge touches nothing.
bool touches(const ConnectionLayout& link, const TaskWrapper* task)
{
    EdgeWrapper* edge = link.edge();
    if (!task || !edge)
        return false;
    return (edge->from() && edge->from()->isEqual(task)) || (edge->to() && edge->to()->isEqual(task));
}

// Both ends must have a negative order index: -1 and -1 qualifies, -1 and 4 does not.
bool inCycle(const ConnectionLayout& link)
{
    EdgeWrapper* edge = link.edge();
    return edge && edge->from() && edge->to() && edge->from()->orderIndex() < 0 && edge->to()->orderIndex() < 0;
}

const Kit::Color& selectedLinkColor() { return GraphViewConstants::invertButtonColor(); }

enum LinkColour { Plain, Issue, Related };

// The selected task wins over the issue colour, so a link in a cycle that touches it is drawn as
// related.
LinkColour colourOf(const ConnectionLayout& link, const TaskWrapper* selectedTask)
{
    return touches(link, selectedTask) ? Related : inCycle(link) ? Issue : Plain;
}

} // namespace

TaskLinksView::TaskLinksView(Kit::TableView* tableView)
    : Kit::View({0, 0, TaskLinksViewConstants::viewWidth, 300}), _tableView(tableView)
{
    // The model's constructor only stores the environment pointer, so nothing is called on this
    // view before it is fully built.
    _model = ZFoundation::adopt(new TaskLinksModel(this));
    setAccessibilityIdentifier(u"TaskLinksView");
    registerActions();
}

TaskLinksView::~TaskLinksView()
{
    // The model may still tell its environment while it goes.
    if (_model)
        _model->setSource(nullptr);
}

// The three delete selectors share one handler. The invert button sends the invertEdge selector
// without a target of its own, and the handler registered here answers it.
void TaskLinksView::registerActions()
{
    auto del = [this](ZFoundation::Object*) { sendCommand(&TaskLinksViewDelegate::taskLinksViewDelete); };
    setActionHandler(ActionSelectors::deleteSelection(), del);
    setActionHandler(Kit::Selector("deleteBackward:"), del);
    setActionHandler(Kit::Selector("deleteForward:"), del);
    setActionHandler(ActionSelectors::invertEdge(),
                     [this](ZFoundation::Object*) { sendCommand(&TaskLinksViewDelegate::taskLinksViewInvert); });
    setActionHandler(ActionSelectors::insertTask(),
                     [this](ZFoundation::Object*) { sendCommand(&TaskLinksViewDelegate::taskLinksViewInsertTask); });
}

// Does nothing unless there is a delegate and a selected link with an edge. The command may change
// the graph or the selection, so the view and the edge are both held for the length of the call.
void TaskLinksView::sendCommand(void (TaskLinksViewDelegate::*command)(TaskLinksView&, EdgeWrapper*))
{
    if (!_selectedConnection || !_delegate || !_selectedConnection->edge())
        return;
    ZFoundation::ObjPtr<TaskLinksView> keep(this);
    ZFoundation::ObjPtr<EdgeWrapper> edge(_selectedConnection->edge());
    (_delegate->*command)(*this, edge.get());
}

void TaskLinksView::setSelectedTask(TaskWrapper* task)
{
    _selectedTask = task;
    // Links of the previous task and of the new one change colour, so the whole strip is redrawn
    // rather than single links.
    setNeedsDisplay();
}

// A row the table does not have gives an empty frame. The range is checked on the 64-bit value,
// before it is narrowed to int.
Kit::Rect TaskLinksView::frameOfRow(int64_t row) const
{
    if (!_tableView || row < 0 || row >= _tableView->numberOfRows())
        return {};
    return _tableView->rectOfRow(int(row));
}

void TaskLinksView::tableDidTile()
{
    if (!_tableView)
        return;
    // Tilings that leave both the row count and the table's height as they were end here, without
    // rebuilding any path.
    std::pair<int, double> geometry{_tableView->numberOfRows(), _tableView->bounds().height()};
    if (geometry == _tiledGeometry)
        return;
    _tiledGeometry = geometry;
    // The paths come first: the button sits on the selected link's path, and the comparison below
    // takes its areas from the paths.
    _model->updatePaths();
    updateInvertButton();
    // redrawChangedLinks returns at once unless this flag is set.
    _linksChanged = true;
    redrawChangedLinks();
}

// Only flags the change. The model calls this from setConnections, before a reload has assigned
// levels and paths, so comparing right away would miss links that have no path yet.
void TaskLinksView::setNeedsRedraw()
{
    _linksChanged = true;
    setNeedsLayout(true);
}

void TaskLinksView::layout()
{
    Kit::View::layout();
    redrawChangedLinks();
}

// A snapshot of what is on screen: each link's rows, colour and area. The area is widened by the
// same margin drawing uses for its visibility test, so marking it covers what is drawn there.
std::vector<TaskLinksView::MarkedLink> TaskLinksView::currentLinks() const
{
    std::vector<MarkedLink> links;
    links.reserve(_model->connections().size());
    for (const ConnectionLayoutRef& link : _model->connections())
        if (link->path())
            links.push_back({link->from(), link->to(), link->isImaginary(), colourOf(*link, _selectedTask.get()),
                             link->path()->bounds().insetBy(-cullMargin, -cullMargin)});
    // redrawChangedLinks walks two such lists side by side and depends on this order.
    std::sort(links.begin(), links.end(), [](const MarkedLink& a, const MarkedLink& b) {
        return std::tie(a.from, a.to, a.imaginary) < std::tie(b.from, b.to, b.imaginary);
    });
    return links;
}

// Both lists are in (from, to, imaginary) order and hold each link once.
void TaskLinksView::redrawChangedLinks()
{
    // Takes the flag and clears it in one step, so a layout without new links costs nothing.
    if (!std::exchange(_linksChanged, false))
        return;
    std::vector<MarkedLink> now = currentLinks();
    auto key = [](const MarkedLink& link) { return std::tie(link.from, link.to, link.imaginary); };
    auto old = _marked.begin(), fresh = now.begin();
    // A merge of the two sorted lists. With 1-3 and 2-5 marked before and 1-3 and 4-6 now, 1-3 is
    // compared with itself, 2-5 is found gone and its old area is marked, and 4-6 is found new and
    // its area is marked.
    while (old != _marked.end() || fresh != now.end()) {
        if (fresh == now.end() || (old != _marked.end() && key(*old) < key(*fresh))) {
            setNeedsDisplayInRect((old++)->area);
        } else if (old == _marked.end() || key(*fresh) < key(*old)) {
            setNeedsDisplayInRect((fresh++)->area);
        } else {
            // The same link with another colour or area: the old place must be erased and the new
            // one painted.
            if (!(*old == *fresh)) {
                setNeedsDisplayInRect(old->area);
                setNeedsDisplayInRect(fresh->area);
            }
            ++old;
            ++fresh;
        }
    }
    _marked = std::move(now);
}

// ---- selection and hover

void TaskLinksView::redrawConnection(const ConnectionLayoutRef& link)
{
    // Callers may pass an empty link, as happens when the hover begins or ends.
    if (!link || !link->hitPath())
        return;
    // The hit path's bounds are used because that outline is wider than the drawn line; the height
    // gets an extra margin above and below.
    Kit::Rect r = link->hitPath()->bounds();
    setNeedsDisplayInRect({r.minX(), r.minY() - redrawMargin, r.width(), r.height() + 2 * redrawMargin});
}

// A change to a different link redraws both, updates their accessibility state, tells the delegate
// and moves the button. An equal link in a new object only replaces the reference, so the delegate
// hears nothing when a reload renews the selection.
void TaskLinksView::setSelectedConnection(ConnectionLayoutRef link)
{
    ConnectionLayoutRef old = _selectedConnection;
    // Has to be decided before _selectedConnection is overwritten below.
    bool same = sameLink(old, link);
    if (!same && old) {
        redrawConnection(old);
        old->accessibilityElement()->setAccessibilitySelected(false);
    }
    _selectedConnection = std::move(link);
    if (same) {
        // The model moved the selection to the new object of the same link.
        if (_selectedConnection && _selectedConnection != old)
            _selectedConnection->accessibilityElement()->setAccessibilitySelected(true);
        // Neither the redraw nor the button is handled here; the model asks for both itself after
        // it has replaced its links.
        return;
    }
    // The delegate may let go of the view during its call, and the button is still updated
    // afterwards.
    ZFoundation::ObjPtr<TaskLinksView> keep(this);
    // A local reference, so the link outlives a delegate that changes the selection again from
    // within the call.
    if (ConnectionLayoutRef now = _selectedConnection) {
        redrawConnection(now);
        now->accessibilityElement()->setAccessibilitySelected(true);
        if (_delegate)
            _delegate->taskLinksViewDidSelect(*this, now->edge());
    } else if (_delegate) {
        _delegate->taskLinksViewDidDeselect(*this);
    }
    // Comes after the delegate, so it places the button for whatever is selected by then.
    updateInvertButton();
}

void TaskLinksView::setHighlightedConnection(ConnectionLayoutRef link)
{
    // The new object is stored even when it is the same link, so the view does not hold on to one
    // the model has dropped; only the redraw is skipped.
    ConnectionLayoutRef old = std::move(_highlightedConnection);
    _highlightedConnection = std::move(link);
    if (sameLink(old, _highlightedConnection))
        return;
    redrawConnection(old);
    redrawConnection(_highlightedConnection);
}

// Asking for the link that is already selected, or for none when none is, returns without telling
// the delegate. An edge that no shown link carries ends in a null link and so clears the
// selection.
void TaskLinksView::select(EdgeWrapper* edge)
{
    if ((_selectedConnection && edge && _selectedConnection->edge() && _selectedConnection->edge()->isEqual(edge)) ||
        (!_selectedConnection && !edge))
        return;
    ConnectionLayoutRef found;
    if (edge)
        for (const ConnectionLayoutRef& link : _model->connections())
            if (link->edge() == edge) {
                found = link;
                break;
            }
    setSelectedConnection(found);
}

// Where hit areas overlap, the first link in lane order wins. Imaginary links cannot be picked.
ConnectionLayoutRef TaskLinksView::connectionAtPoint(Kit::Point point) const
{
    for (const ConnectionLayoutRef& link : _model->sortedConnections())
        if (!link->isImaginary() && link->hitPath() && link->hitPath()->containsPoint(point))
            return link;
    return nullptr;
}

// Leaves the selection alone when nothing is hit and returns false, so each caller decides what a
// miss means.
bool TaskLinksView::selectConnectionAtEvent(const Kit::Event& event)
{
    ConnectionLayoutRef hit = connectionAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    if (!hit)
        return false;
    ZFoundation::ObjPtr<TaskLinksView> keep(this);
    // Must come before makeFirstResponder: becomeFirstResponder declines as long as no link is
    // selected.
    setSelectedConnection(hit);
    if (Kit::Window* w = window())
        w->makeFirstResponder(this);
    return true;
}

// ---- the invert button

ZXButton* TaskLinksView::invertButton()
{
    // Made on first use and then kept. placeInvertButton only adds it to the view or takes it out.
    if (!_buttonInvertEdge) {
        _buttonInvertEdge = ZFoundation::adopt(new ZXButton({0, 0, invertButtonSize, invertButtonSize}));
        _buttonInvertEdge->setEllipse(true);
        _buttonInvertEdge->setNormalBackgroundFillColor(GraphViewConstants::invertButtonColor());
        _buttonInvertEdge->setHighlightedBackgroundFillColor(GraphViewConstants::invertButtonHighlightedColor());
        _buttonInvertEdge->setNormalBackgroundStrokeColor(GraphViewConstants::invertButtonStrokeColor());
        _buttonInvertEdge->setStrokeWidth(1.0);
        _buttonInvertEdge->setNormalImage(GraphViewConstants::invertEdgeIcon());
        _buttonInvertEdge->addTarget(nullptr, ActionSelectors::invertEdge(), ZXButtonEvent::pressUp);
        _buttonInvertEdge->setAccessibilityIdentifier(u"ButtonInvertLink");
    }
    return _buttonInvertEdge.get();
}

void TaskLinksView::updateInvertButton() { placeInvertButton(hasFocusInside(this)); }

// On the middle of the selected link, while the strip has the key focus.
void TaskLinksView::placeInvertButton(bool focused)
{
    // A link without a path has no middle, so the button is taken away until the paths exist.
    if (_selectedConnection && _selectedConnection->path() && focused) {
        ZXButton* button = invertButton();
        Kit::Point middle = zx_pointAtPosition(*_selectedConnection->path(), 0.5);
        Kit::Size size = button->frame().size;
        // Centres the button and rounds to whole points: with a 16 point button and a middle at
        // (20.3, 61), the origin becomes (12, 53).
        button->setFrameOrigin({std::round(middle.x - size.width / 2), std::round(middle.y - size.height / 2)});
        // The button is often just moved, and then it is not added a second time.
        if (button->superview() != this)
            addSubview(button);
        return;
    }
    if (_buttonInvertEdge)
        _buttonInvertEdge->removeFromSuperview();
}

// ---- focus

// Focus comes only with a selected link; the window makes this view its
// first responder after the answer, so the button is placed for it here.
bool TaskLinksView::becomeFirstResponder()
{
    setNeedsDisplay();
    bool taking = _selectedConnection != nullptr;
    placeInvertButton(taking);
    return taking;
}

bool TaskLinksView::resignFirstResponder()
{
    setHighlightedConnection(nullptr);
    setNeedsDisplay();
    // Removed directly, whatever hasFocusInside would answer while the focus is still changing
    // hands.
    if (_buttonInvertEdge)
        _buttonInvertEdge->removeFromSuperview();
    return true;
}

// ---- events

void TaskLinksView::mouseDown(const Kit::Event& event)
{
    if (selectConnectionAtEvent(event))
        return;
    // A click beside the links deselects and is then passed on as an ordinary click.
    setSelectedConnection(nullptr);
    Kit::View::mouseDown(event);
}

ZFoundation::ObjPtr<Kit::Menu> TaskLinksView::menuForEvent(const Kit::Event& event)
{
    // The result is ignored on purpose of this flow: a menu click beside the links keeps the
    // selection and opens the menu of the link already selected.
    selectConnectionAtEvent(event);
    if (!_selectedConnection || !_selectedConnection->edge())
        return {};
    return ZFoundation::ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(_selectedConnection->edge()));
}

// Links of the selected task and the selected link itself show no hover.
void TaskLinksView::mouseMoved(const Kit::Event& event)
{
    Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    ConnectionLayoutRef hovered;
    // The excluded links are skipped before the hit test, not after it, so a link lying beneath
    // the selected one can still be hovered.
    for (const ConnectionLayoutRef& link : _model->sortedConnections()) {
        if (link->isImaginary() || !link->hitPath() || sameLink(link, _selectedConnection) ||
            touches(*link, _selectedTask.get()))
            continue;
        if (link->hitPath()->containsPoint(point)) {
            hovered = link;
            break;
        }
    }
    setHighlightedConnection(hovered);
}

void TaskLinksView::mouseExited(const Kit::Event&) { setHighlightedConnection(nullptr); }

void TaskLinksView::keyDown(const Kit::Event& event)
{
    // Both delete keys are consumed here even when no link is selected; sendCommand then does
    // nothing.
    if (event.keyCode() == Kit::KeyCode::Delete || event.keyCode() == Kit::KeyCode::ForwardDelete) {
        sendCommand(&TaskLinksViewDelegate::taskLinksViewDelete);
        return;
    }
    Kit::View::keyDown(event);
}

void TaskLinksView::updateTrackingAreas()
{
    Kit::View::updateTrackingAreas();
    rebuildMainTrackingArea(this, _mainTrackingArea,
                            Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::MouseMoved |
                                Kit::TrackingOption::ActiveAlways,
                            false);
}

// ---- drawing

void TaskLinksView::drawConnection(Kit::GraphicsContext& context, const ConnectionLayout& link,
                                   const Kit::Rect& dirtyRect) const
{
    if (!link.path())
        return;
    // A copy, so the width and dash set below do not end up in the link's stored path. The stroke
    // colour is left to the caller, which sets it once for a whole group.
    Kit::BezierPath path = *link.path();
    if (!Kit::rectsIntersect(path.bounds().insetBy(-cullMargin, -cullMargin), dirtyRect))
        return;
    path.setLineWidth(lineWidth);
    // The dashes scale with the line: a width of 2 would give strokes of 4 and gaps of 2.
    if (link.isImaginary())
        path.setLineDash({2 * lineWidth, lineWidth}, 0);
    path.stroke(context);
    // The arrow is a path of its own, taken from the undashed line, so an imaginary link still
    // gets a solid arrowhead at its starting end.
    if (std::optional<Kit::BezierPath> arrow = zx_tailArrowWithLength(*link.path(), arrowLength, kArrowAngle)) {
        arrow->close();
        arrow->setLineWidth(lineWidth);
        arrow->stroke(context);
    }
}

void TaskLinksView::drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    // Sorted into groups first, so the context changes colour once per group. The groups also fix
    // the stacking: plain lines lie lowest, then issue and related ones, and the selected, hovered
    // and inverting links follow on top.
    std::vector<const ConnectionLayout*> plain, issue, related;
    for (const ConnectionLayoutRef& link : _model->connections()) {
        // These three are drawn separately below, in their own colours.
        if (link == _selectedConnection || link == _highlightedConnection || link == _connectionToInvert ||
            !link->path())
            continue;
        if (!Kit::rectsIntersect(link->path()->bounds().insetBy(-cullMargin, -cullMargin), dirtyRect))
            continue;
        LinkColour colour = colourOf(*link, _selectedTask.get());
        (colour == Related ? related : colour == Issue ? issue : plain).push_back(link.get());
    }
    auto drawAll = [&](const std::vector<const ConnectionLayout*>& links, const Kit::Color& color) {
        if (links.empty())
            return;
        context.setStrokeColor(color);
        for (const ConnectionLayout* link : links)
            drawConnection(context, *link, dirtyRect);
    };
    drawAll(plain, TaskLinksViewConstants::lineColor());
    drawAll(issue, GlobalConstants::namedColor("graph-view-edge-stroke-issue"));
    drawAll(related, GlobalConstants::selectionNormalColor());
    // While the selected link is being inverted, drawInversion paints it; drawing it here as well
    // would leave the full line beneath the shrinking one.
    if (_selectedConnection && !sameLink(_selectedConnection, _connectionToInvert)) {
        context.setStrokeColor(selectedLinkColor());
        drawConnection(context, *_selectedConnection, dirtyRect);
    }
    // A link that is both hovered and selected keeps the selection colour.
    if (_highlightedConnection && !sameLink(_highlightedConnection, _selectedConnection)) {
        context.setStrokeColor(GraphViewConstants::edgeHighlightedColor());
        drawConnection(context, *_highlightedConnection, dirtyRect);
    }
    if (_connectionToInvert)
        drawInversion(context, *_connectionToInvert);
}

// The line shrinks towards its middle fifth with a shrinking arrowhead and
// grows back with the arrowhead at the enabling task's end.
void TaskLinksView::drawInversion(Kit::GraphicsContext& context, const ConnectionLayout& link)
{
    Kit::BezierPath path = _model->pathFor(link);
    // s runs from -1 to 1, so its square is 1 at both ends of the animation and 0 in the middle.
    // At progress 0 nothing is trimmed and the arrow is 6 long; at 0.25 each end loses 0.3 and the
    // arrow is 1.5; at 0.5 each end loses 0.4, which leaves a fifth of the line and no arrow
    // length.
    double s = 2 * _invertingProgress - 1;
    double trim = (1 - s * s) * 0.4;
    Kit::BezierPath body = zx_pathByTrimmingHead(path, trim, trim);
    body.setLineWidth(lineWidth);
    context.setStrokeColor(selectedLinkColor());
    // The arrow changes ends at one half, exactly where its length reaches zero, so the switch
    // does not show as a jump.
    std::optional<Kit::BezierPath> arrow = _invertingProgress < 0.5
                                               ? zx_tailArrowWithLength(body, s * s * 6.0, kArrowAngle)
                                               : zx_headArrowWithLength(body, s * s * 6.0, kArrowAngle);
    if (arrow) {
        arrow->close();
        arrow->setLineWidth(body.lineWidth());
        arrow->stroke(context);
    }
    body.stroke(context);
}

// Called for each animation step. Without a link to invert, the value is stored and nothing is
// redrawn.
void TaskLinksView::setInvertingProgress(double progress)
{
    _invertingProgress = progress;
    if (_connectionToInvert)
        setNeedsDisplay();
}

// Lets the animator read and write the progress by its key; other keys go to the base class.
std::optional<Kit::AnimatableProperty> TaskLinksView::animatablePropertyForKey(std::string_view key)
{
    if (key == kInvertingProgressKey)
        return Kit::AnimatableProperty::number([this] { return _invertingProgress; },
                                               [this](double value) { setInvertingProgress(value); });
    return Kit::View::animatablePropertyForKey(key);
}

void TaskLinksView::runInversionAnimation(std::function<void()> completion)
{
    // Hidden rather than removed, because updateInvertButton may add or move it while the
    // animation runs.
    if (_buttonInvertEdge)
        _buttonInvertEdge->setHidden(true);
    // A reference of its own, so the link being drawn survives a reload or a new selection during
    // the animation.
    _connectionToInvert = _selectedConnection;
    // The animator sets the target 1.0 below, so the progress has to be back at 0 before it
    // starts.
    setInvertingProgress(0);
    // Captured by the completion closure, which keeps the view alive until the animation has
    // ended.
    ZFoundation::ObjPtr<TaskLinksView> keep(this);
    Kit::AnimationContext::runAnimationGroup(
        [this](Kit::AnimationContext& group) {
            group.setDuration(inversionDuration);
            group.setTimingFunction(Kit::TimingFunction::easeInEaseOut());
            Kit::animator(this).setValue(kInvertingProgressKey, 1.0);
        },
        [keep, completion = std::move(completion)] {
            // The caller's completion runs while _connectionToInvert is still set, so the inverted
            // line stays in place of the normal one until the caller has acted.
            if (completion)
                completion();
            // Placed before it is shown again, so the button does not appear at its former
            // position first.
            keep->updateInvertButton();
            if (keep->_buttonInvertEdge)
                keep->_buttonInvertEdge->setHidden(false);
            keep->_connectionToInvert = nullptr;
            keep->_invertingProgress = 0;
            // Needed explicitly: the progress is reset without its setter, which would not redraw
            // anyway once the link is cleared.
            keep->setNeedsDisplay();
        });
}

// ---- accessibility

std::u16string TaskLinksView::accessibilityLabel() const
{
    return ActionSupport::localized("AccessibilityLabelTaskLinksView");
}

std::u16string TaskLinksView::accessibilityHelp() const
{
    return ActionSupport::localized("AccessibilityHelpTaskLinksView");
}

// The children come in lane order and include imaginary links, which the mouse cannot pick. The
// parent is set on each request because a reload makes new link objects, whose elements have not
// been given this view yet.
std::vector<Kit::AccessibilityElement*> TaskLinksView::accessibilityChildElements()
{
    std::vector<Kit::AccessibilityElement*> children;
    for (const ConnectionLayoutRef& link : _model->sortedConnections()) {
        Kit::AccessibilityElement* element = link->accessibilityElement();
        element->setAccessibilityParent(this);
        children.push_back(element);
    }
    return children;
}
